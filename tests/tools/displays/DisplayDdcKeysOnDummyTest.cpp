/*
 * Runs the display manager inside the test process against two dummy X outputs, a private sound
 * server and a simulated monitor that answers DDC. Keys are sent with xdotool, pass through the
 * X11 key grab to the manager, and come out as values written to the simulated monitor, which the
 * test reads back. The EDID ties the parts together: the same bytes sit on the X output and on the
 * fake DRM connector, and the sound sink carries the same monitor name.
 */
#include "DummyOutputs.h"
#include "FakeDisplayBackend.h"
#include "SimulatedDdcMonitor.h"
#include "platform/AudioOutputSource.h"
#include "platform/MediaKeyGrab.h"
#include "platform/SettingsStore.h"
#include "platform/x11/X11DisplayBackend.h"
#include "services/hotkeys/FakeHotKeySystem.h"
#include "services/hotkeys/GlobalHotKeyRegistry.h"
#include "services/purge/TimerPurgeScheduler.h"
#include "support/PrivatePulseServer.h"
#include "support/TempHome.h"
#include "tools/displays/DDCChannel.h"
#include "tools/displays/DisplayManager.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QFuture>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DisplayDdcKeysOnDummyTestFile {

namespace {

// A program that can't be started or crashes gives a negative code, so comparing with 0 catches
// those as well as a failed xdotool.
bool key(const QString& name) { return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), name}) == 0; }

// The manager in this process, with the real key grab and sound source, and a
// simulated monitor answering DDC behind DUMMY1's connector.
class DisplayDdcKeysOnDummy : public ::testing::Test {
protected:
    const QByteArray edid = makeEdid(DummyOutputs::vendor, 0xa0c4, 2415, "DELL U2415");
    DummyOutputs outputs;
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("b.conf"))};
    GlobalHotKeyRegistry registry{std::make_unique<FakeHotKeySystem>()};
    FakeDrmTree drm;
    SimulatedDdcMonitor monitor;
    // The manager gets this as a raw pointer, so the channel has to outlive it.
    std::unique_ptr<DDCChannel> ddc;
    std::unique_ptr<PrivatePulseServer> pulse;
    std::unique_ptr<DisplayManager> manager;

    void SetUp() override
    {
        ASSERT_TRUE(outputs.setUp()) << outputs.error.toStdString();
        ASSERT_TRUE(outputs.setEdid(QStringLiteral("DUMMY1"), edid));
        // Another maker's monitor: a shared vendor alone would score enough to take the bus.
        ASSERT_TRUE(outputs.setEdid(QStringLiteral("DUMMY2"), makeEdid(0x4c2d, 8, 1002, "Monitor 2")));
        ASSERT_EQ(QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-rules"), QStringLiteral("evdev"),
                                                                  QStringLiteral("-model"), QStringLiteral("pc105"),
                                                                  QStringLiteral("-layout"), QStringLiteral("us")}),
                  0);
        // The description equals the name in the EDID, which is what lets the sound be matched to
        // DUMMY1.
        pulse = std::make_unique<PrivatePulseServer>(QStringList{
            QStringLiteral("module-null-sink sink_name=monitor sink_properties='device.description=\"DELL U2415\"'")});
        ASSERT_TRUE(pulse->running());
        // Has to be set before createPulse below, because the PulseAudio client library takes its
        // server from the environment.
        qputenv("PULSE_SERVER", pulse->address());

        // Code, then current and maximum value: 30 of 100 at 0x10 is read as brightness 0.3. At
        // 0x8D, 2 is sound on and 1 is muted.
        monitor.values = {{0x10, {30, 100}}, {0x62, {50, 100}}, {0x8D, {2, 2}}};
        // The 4 is the bus number and must be the same in the connector below.
        drm.monitors[4] = &monitor;
        drm.addConnector(QStringLiteral("card0-HDMI-A-1"), 4, edid);
        ddc = std::make_unique<DDCChannel>(drm.root(), drm.opener());
        DisplayHardware hardware;
        hardware.ddc = ddc.get();
        hardware.audio = AudioOutputSource::createPulse();
        hardware.keys = MediaKeyGrab::createX11();
        DisplayManager::AccessibilityAccess access{[] { return QtFuture::makeReadyFuture(true); },
                                                   [] { return QtFuture::makeReadyFuture(true); }};
        manager = std::make_unique<DisplayManager>(settings, std::make_unique<X11DisplayBackend>(),
                                                   std::make_unique<TimerPurgeScheduler>(), registry,
                                                   BacklightBrightness(dir.filePath(QStringLiteral("none"))), access,
                                                   std::move(hardware));
        manager->start();
    }
    void TearDown() override
    {
        // The manager goes first because it still holds the pointer to the channel.
        manager.reset();
        ddc.reset();
        qunsetenv("PULSE_SERVER");
    }
    // Null while DUMMY1 isn't in the manager's list, so callers check it before use.
    const ManagedDisplay* dummy1() const
    {
        for (const auto& d : manager->displays()) {
            if (d.id == outputs.id(QStringLiteral("DUMMY1")))
                return &d;
        }
        return nullptr;
    }
    bool monitorReads(quint8 vcp, quint16 value)
    {
        // The value reaches the monitor some time after the key press, so it is polled for up to
        // five seconds.
        return waitUntil([&] { return monitor.current(vcp) == value; }, 5000);
    }
};

} // namespace

TEST_F(DisplayDdcKeysOnDummy, KeysOverTheMonitorAndItsSoundReachItOverDdc)
{
    ASSERT_TRUE(waitUntil([&] { return dummy1() && dummy1()->brightnessMode == BrightnessControlMode::ddcHardware; }));
    EXPECT_EQ(dummy1()->name, QStringLiteral("DELL U2415"));
    EXPECT_DOUBLE_EQ(dummy1()->brightness, 0.3);
    ASSERT_TRUE(waitUntil([&] { return manager->isMediaKeyTapActive(); }));
    // The sound plays on the sink named like the monitor.
    ASSERT_TRUE(waitUntil([&] { return manager->mediaKeyTap().routing().get().ddcAudioDisplayID == dummy1()->id; }));

    // Brightness keys act on the display under the pointer, so it is moved over DUMMY1 first.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                {QStringLiteral("mousemove"), QStringLiteral("2300"), QStringLiteral("300")}),
              0);
    ASSERT_TRUE(key(QStringLiteral("XF86MonBrightnessUp")));
    // One step is 1/16: 0.3 + 0.0625 = 0.3625, sent as 36 of 100.
    EXPECT_TRUE(monitorReads(0x10, 36));
    ASSERT_TRUE(key(QStringLiteral("XF86AudioLowerVolume")));
    // 0.5 - 0.0625 = 0.4375, which rounds to 44.
    EXPECT_TRUE(monitorReads(0x62, 44));
    ASSERT_TRUE(key(QStringLiteral("XF86AudioMute")));
    EXPECT_TRUE(monitorReads(0x8D, 1));

    manager->refresh(false);
    ASSERT_TRUE(dummy1());
    EXPECT_EQ(dummy1()->brightnessMode, BrightnessControlMode::ddcHardware);
    // The refresh takes the monitor's own 36 of 100, so the finer 0.3625 is gone.
    EXPECT_DOUBLE_EQ(dummy1()->brightness, 0.36);
    EXPECT_TRUE(dummy1()->isMuted);
}

} // namespace DisplayDdcKeysOnDummyTestFile
