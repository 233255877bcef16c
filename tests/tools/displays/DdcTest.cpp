/*
 * Exercises DDCChannel against a simulated monitor on a fake connector tree, and DdcProtocol's
 * framing and parsing on plain byte arrays. Probes come back through a future that the fixture
 * waits for. Writes are scheduled and go out later, so those tests wait for frames, a log line or
 * an idle channel before they check anything. What the simulated monitor recorded, with times, is
 * the evidence for order, repeats and pauses.
 */
#include "FakeDisplayBackend.h"
#include "SimulatedDdcMonitor.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"
#include "tools/displays/DDCChannel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DdcTestFile {

using namespace std::chrono;

namespace {

QByteArray hex(const QByteArray& bytes) { return bytes.toHex(' '); }

// One monitor, "DELL U2415", on card0-HDMI-A-1 (bus 4), shown as display 7.
class DdcTest : public ::testing::Test {
protected:
    static constexpr quint32 display = 7;
    FakeDrmTree drm;
    SimulatedDdcMonitor monitor;
    // Declared after drm and monitor so that it is destroyed before them: the tree holds a plain
    // pointer to the monitor, and the channel works through the tree's opener.
    std::unique_ptr<DDCChannel> ddc;
    QByteArray edid = makeEdid(0x10ac, 0xa0c4, 12345, "DELL U2415");

    void SetUp() override
    {
        // Each pair is the current value, then the maximum: brightness 0x10 at 30 of 100, volume
        // 0x62 at 50 of 100, and mute 0x8D at 2, which reads as not muted.
        monitor.values = {{0x10, {30, 100}}, {0x62, {50, 100}}, {0x8D, {2, 2}}};
        drm.monitors[4] = &monitor;
        drm.addConnector(QStringLiteral("card0-HDMI-A-1"), 4, edid);
        ddc = std::make_unique<DDCChannel>(drm.root(), drm.opener());
        ddc->setDisplays({{display, false, 0x10ac, 0xa0c4, 12345, {}}});
    }
    // Blocks until the probe is finished, so the monitor's frames can be checked as soon as this
    // returns.
    DDCCapabilitySnapshot probe(quint32 id = display, const QString& name = QStringLiteral("DELL U2415"))
    {
        auto future = ddc->probeCapabilities(id, name);
        future.waitForFinished();
        return future.result();
    }
    // Satisfied by count or more set requests. A test that needs an exact number has to compare
    // the size afterwards as well.
    bool setFramesReach(size_t count)
    {
        return waitUntil([&] { return monitor.setFrames().size() >= count; }, 5000);
    }
};

} // namespace

TEST(DdcProtocol, FramesRepliesAndRawValues)
{
    // The last byte is the XOR of 0x6e and every byte before it: 6e ^ 51 ^ 82 ^ 01 ^ 10 = ac.
    EXPECT_EQ(hex(DdcProtocol::getVCPRequest(0x10)), "51 82 01 10 ac");
    EXPECT_EQ(hex(DdcProtocol::getVCPRequest(0x62)), "51 82 01 62 de");
    EXPECT_EQ(hex(DdcProtocol::setVCPRequest(0x10, 30)), "51 84 03 10 00 1e b6");
    // The value goes out high byte first, so 0x0102 becomes 01 02.
    EXPECT_EQ(hex(DdcProtocol::setVCPRequest(0x62, 0x0102)), "51 84 03 62 01 02 d9");

    struct Case {
        double fraction;
        quint16 maximum, expected;
    };
    // Fractions are clamped to 0 to 1 and the product is rounded: 0.125 of 4 is 0.5 and gives 1,
    // 0.3625 of 100 is 36.25 and gives 36. NaN and a zero maximum both give 0.
    for (const Case& c : {Case{0.5, 100, 50}, Case{0.3, 0, 0}, Case{1.7, 100, 100}, Case{0.125, 4, 1},
                          Case{-0.2, 100, 0}, Case{std::nan(""), 100, 0}, Case{0.3625, 100, 36}})
        EXPECT_EQ(ddcRawValue(c.fraction, c.maximum), c.expected) << c.fraction << " of " << c.maximum;
}

TEST(DdcProtocol, ValidatesReplies)
{
    // The builder takes the maximum before the current value, while VCPReading lists the current
    // value first: (0x10, 100, 30) reads back as {30, 100}.
    const auto reply = &SimulatedDdcMonitor::replyFrame;
    EXPECT_EQ(DdcProtocol::parseVCPReply(reply(0x10, 100, 30), 0x10), (VCPReading{30, 100}));
    // A current value above the maximum is capped, 130 of 100 becoming 100, and the reply still
    // counts as valid.
    EXPECT_EQ(DdcProtocol::parseVCPReply(reply(0x10, 100, 130), 0x10), (VCPReading{100, 100}));
    // A broken checksum, another code, an error result, a zero maximum, a short reply.
    QByteArray badSum = reply(0x10, 100, 30);
    // Byte 10 is the checksum, the last byte of the reply; flipping one bit breaks it and leaves
    // the values as they were.
    badSum[10] = char(badSum[10] ^ 1);
    QByteArray failed = reply(0x10, 100, 30);
    failed[3] = 1;
    // Setting the result byte from 0 to 1 flips one bit, so the same bit is flipped in the
    // checksum. The sum stays right and the reply is refused for its error result alone.
    failed[10] = char(failed[10] ^ 1);
    for (const QByteArray& r : {badSum, reply(0x62, 100, 30), failed, reply(0x10, 0, 0), reply(0x10, 100, 30).left(10)})
        EXPECT_FALSE(DdcProtocol::parseVCPReply(r, 0x10)) << r.toHex(' ').toStdString();
}

TEST(DdcProtocol, ReadsTheEdidBlock)
{
    QByteArray edid = makeEdid(0x10ac, 0xa0c4, 12345, "ABC");
    const auto info = DdcProtocol::parseEDID(edid);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->manufacturerID, 0x10acu);
    EXPECT_EQ(info->productCode, 0xa0c4u);
    EXPECT_EQ(info->serialNumber, 12345u);
    // "ABC", a line feed and blanks.
    EXPECT_EQ(info->productName, QStringLiteral("ABC"));
    EXPECT_FALSE(info->serialString);
    // Changes one byte without correcting the block's checksum, which is enough for the whole
    // block to be refused.
    edid[20] = char(edid[20] + 1);
    EXPECT_FALSE(DdcProtocol::parseEDID(edid));
    // One byte short of the 128-byte base block.
    EXPECT_FALSE(DdcProtocol::parseEDID(QByteArray(127, '\0')));
}

TEST_F(DdcTest, ProbeReadsTheMonitor)
{
    // In order: brightness supported, current, maximum, the same three for volume, then muted.
    EXPECT_EQ(probe(), (DDCCapabilitySnapshot{true, 30, 100, true, 50, 100, false}));
    EXPECT_EQ(monitor.getFrames(),
              (std::vector<QByteArray>{"51 82 01 10 ac", "51 82 01 62 de", "51 82 01 8d 31"}));
    // The mute reading 1 is the only muted one.
    monitor.values[0x8D] = {1, 2};
    // The second probe asks the monitor again, so the changed value shows without a new channel.
    EXPECT_TRUE(probe().isMuted);
}

TEST_F(DdcTest, MonitorWithoutVolumeIsNotAskedForMute)
{
    monitor.values.erase(0x62);
    // The 50 of 100 is the default for a volume without a reading, the same numbers as the erased
    // entry. The false before it is what tells the two apart.
    EXPECT_EQ(probe(), (DDCCapabilitySnapshot{true, 30, 100, false, 50, 100, false}));
    // Two attempts each for brightness and volume, none for mute.
    const auto gets = monitor.getFrames();
    EXPECT_EQ(gets, (std::vector<QByteArray>{"51 82 01 10 ac", "51 82 01 62 de", "51 82 01 62 de"}));
}

TEST_F(DdcTest, SpoiledReplyIsAskedAgainAfterAPause)
{
    // Each spoiler alters one reply, in list order. With a single one, the second attempt gets a
    // good reply and the probe still succeeds.
    monitor.spoilers = {[](QByteArray& r) { r[6] = r[7] = 0; }};
    EXPECT_EQ(probe().brightnessCurrent, 30);
    const auto frames = monitor.frames();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(hex(frames[0].bytes), hex(frames[1].bytes));
    // 40 ms for the reply, then 15 ms before the second request.
    EXPECT_GE(frames[1].at - frames[0].at, milliseconds(55));

    // Two spoiled replies in a row: no reading.
    monitor.spoilers = {[](QByteArray& r) { r[3] = 1; }, [](QByteArray& r) { r[10] = char(r[10] ^ 0xff); }};
    EXPECT_FALSE(probe().supportsBrightness);
}

TEST_F(DdcTest, BurstOfWritesSendsOnlyTheLastOnceRepeated)
{
    const auto start = steady_clock::now();
    for (quint16 value : {10, 20, 30})
        ddc->scheduleWrite(display, QStringLiteral("DELL U2415"), DDCControl::brightness, value);
    ddc->scheduleWrite(display, QStringLiteral("DELL U2415"), DDCControl::volume, 40);
    // Guards the test's own premise: if scheduling took 35 ms or longer, an early value could go
    // out by itself and the counts below would mean nothing.
    ASSERT_LT(steady_clock::now() - start, milliseconds(35));
    // Brightness and volume wait separately, so neither replaces the other: two controls sent
    // twice each make four frames.
    ASSERT_TRUE(setFramesReach(4));
    ddc->waitUntilIdle(); // nothing else may follow
    std::vector<SimulatedDdcMonitor::Frame> brightness;
    for (const auto& frame : monitor.frames()) {
        // A set request has 7 bytes and a get request 5; byte 3 of a set request is the control's
        // code.
        if (frame.bytes.size() == 7 && frame.bytes[3] == 0x10)
            brightness.push_back(frame);
    }
    ASSERT_EQ(brightness.size(), 2u);
    EXPECT_EQ(hex(brightness[0].bytes), "51 84 03 10 00 1e b6");
    EXPECT_EQ(hex(brightness[1].bytes), "51 84 03 10 00 1e b6");
    EXPECT_GE(brightness[0].at - start, milliseconds(35));
    EXPECT_GE(brightness[1].at - brightness[0].at, milliseconds(10));
    EXPECT_EQ(monitor.setFrames().size(), 4u);
    EXPECT_EQ(monitor.current(0x62), 40);
}

// The slider keeps the value it was moved to either way: the log is the one place that says the monitor never got it.
TEST_F(DdcTest, ASetRequestTheBusRefusesTwiceIsLogged)
{
    ASSERT_TRUE(probe().supportsBrightness);
    monitor.refuseSets = true;
    // Created after the probe, so the capture covers just the refused write.
    LogCapture log;
    ddc->scheduleWrite(display, QStringLiteral("DELL U2415"), DDCControl::brightness, 20);
    ASSERT_TRUE(waitUntil([&] { return !log.messages(QStringLiteral("brimora.displays")).isEmpty(); }, 5000));
    EXPECT_EQ(log.messages(QStringLiteral("brimora.displays")),
              QStringList{QStringLiteral("DDC write of VCP 0x10 = 20 failed twice; the monitor keeps its value")});
    EXPECT_EQ(monitor.current(0x10), 30);
}

TEST_F(DdcTest, DisplaysWithoutAUsableBusGetTheDefaultSnapshot)
{
    const DDCCapabilitySnapshot fallback{false, 50, 100, false, 50, 100, false};
    // The connector still exists, but the opener now refuses bus 4, so the display has nothing to
    // talk through.
    drm.refused.insert(4);
    EXPECT_EQ(probe(), fallback);
    drm.refused.clear();
    // Built-in displays are never driven, and writes without a bus are dropped.
    ddc->setDisplays({{display, true}});
    EXPECT_EQ(probe(), fallback);
    ddc->scheduleWrite(display, {}, DDCControl::brightness, 5);
    // Without this wait an empty frame list could merely mean that a write had not gone out yet.
    ddc->waitUntilIdle();
    EXPECT_TRUE(monitor.frames().empty());
}

TEST_F(DdcTest, MatchesIdenticalMonitorsOneEachAndALoneMonitorWhateverItsScore)
{
    SimulatedDdcMonitor second;
    second.values = monitor.values;
    second.values[0x10] = {70, 100};
    drm.monitors[5] = &second;
    drm.addConnector(QStringLiteral("card0-HDMI-A-2"), 5, edid);
    // Both displays fit both connectors equally well, so a connector already given away must not
    // be given again: 7 reads 30 from the first, 8 reads 70 from the second.
    ddc->setDisplays({{display, false, 0x10ac, 0xa0c4, 12345, {}}, {8, false, 0x10ac, 0xa0c4, 12345, {}}});
    EXPECT_EQ(probe(display).brightnessCurrent, 30);
    EXPECT_EQ(probe(8).brightnessCurrent, 70);

    // One external display, one connector, nothing in common: still matched.
    FakeDrmTree lone;
    lone.monitors[4] = &monitor;
    lone.addConnector(QStringLiteral("card1-DP-1"), 4, QByteArray());
    ddc = std::make_unique<DDCChannel>(lone.root(), lone.opener());
    // Display 10 is built in and does not count, which leaves 9 as the one external display for
    // the one connector.
    ddc->setDisplays({{9, false, 1, 2, 3, {}}, {10, true}});
    EXPECT_TRUE(probe(9, QStringLiteral("Other")).supportsBrightness);
}

TEST(DdcMatching, ScoresEachAgreement)
{
    DDCChannel::ExternalAVCandidate c;
    c.productID = 0xa0c4;
    c.manufacturerNumeric = 0x10ac;
    c.serialNumber = 12345;
    c.alphanumericSerial = QStringLiteral("abc123");
    c.productName = QStringLiteral("DELL U2415");
    const DDCDisplayFacts d{1, false, 0x10ac, 0xa0c4, 12345, QStringLiteral("ABC123")};
    // All five facts agree and add up to 37. Letter case does not matter in the serial text or the
    // name, nor does the added "(2)".
    EXPECT_EQ(DDCChannel::score(c, d, QStringLiteral("dell u2415 (2)")), 10 + 6 + 8 + 8 + 5);
    EXPECT_EQ(DDCChannel::score(c, d, QStringLiteral("u2415")), 37);
    // Just the manufacturer agrees, for 6 points; a serial number of 0 and an empty serial text
    // earn nothing.
    EXPECT_EQ(DDCChannel::score(c, {1, false, 0x10ac, 1, 0, {}}, QStringLiteral("Monitor")), 6);
}

TEST(DdcConnectors, ListsConnectedExternalConnectorsWithABus)
{
    FakeDrmTree drm;
    drm.addConnector(QStringLiteral("card0-HDMI-A-1"), 4, "x");
    drm.addConnector(QStringLiteral("card0-eDP-1"), 1, "x");
    drm.addConnector(QStringLiteral("card0-DP-2"), 6, "x", "disconnected");
    // Built by hand to get a connector that is connected but has no bus.
    QDir(drm.root()).mkpath(QStringLiteral("card0-DP-3"));
    QFile status(drm.dir.filePath(QStringLiteral("card0-DP-3/status")));
    ASSERT_TRUE(status.open(QIODevice::WriteOnly));
    status.write("connected\n");
    status.close();
    const auto connectors = listDdcConnectors(drm.root());
    ASSERT_EQ(connectors.size(), 1u);
    EXPECT_EQ(connectors[0].path, drm.dir.filePath(QStringLiteral("card0-HDMI-A-1")));
    EXPECT_EQ(connectors[0].busNumber, 4);
    EXPECT_EQ(connectors[0].edid, "x");
    EXPECT_TRUE(listDdcConnectors(drm.dir.filePath(QStringLiteral("missing"))).empty());
    // A bus that is not there is no service, never an error.
    EXPECT_EQ(openI2cDevBus(4999), nullptr);
}

} // namespace DdcTestFile
