#include "FakeDisplayBackend.h"
#include "tools/displays/DisplayModels.h"
#include "tools/displays/DisplaySoftwareDimmer.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DisplayModelsTestFile {

TEST(DisplayEdid, KeysAndNames)
{
    // Vendor big-endian, model and serial little-endian, all in decimal.
    const QByteArray edid = makeEdid(0x10ac, 0xa0c4, 0x12345678, "DELL U2720Q");
    const QString dp = QStringLiteral("DP-1");
    EXPECT_EQ(DisplayEdid::persistentKey(edid, dp), QStringLiteral("4268-41156-305419896"));
    EXPECT_EQ(DisplayEdid::descriptorText(edid, 0xFC), QStringLiteral("DELL U2720Q"));
    EXPECT_EQ(DisplayEdid::descriptorText(edid, 0xFF), QString());
    // Numbers that name a model, or none at all, name one monitor with its connector.
    EXPECT_EQ(DisplayEdid::persistentKey(makeEdid(0x10ac, 0xa0c4, 0, "DELL U2720Q"), dp), QStringLiteral("4268-41156-0-DP-1"));
    EXPECT_EQ(DisplayEdid::persistentKey({}, dp), QStringLiteral("0-0-0-DP-1"));
    EXPECT_EQ(DisplayEdid::persistentKey(edid.left(15), QStringLiteral("HDMI-A-0")), QStringLiteral("0-0-0-HDMI-A-0"));
    EXPECT_EQ(DisplayEdid::persistentKey({}, QString()), QStringLiteral("0-0-0"));
    // A name that fills the field, and one of blanks only.
    EXPECT_EQ(DisplayEdid::descriptorText(makeEdid(1, 2, 3, "ABCDEFGHIJKLM"), 0xFC), QStringLiteral("ABCDEFGHIJKLM"));
    EXPECT_EQ(DisplayEdid::descriptorText(makeEdid(1, 2, 3, "   "), 0xFC), QString());
    // A block cut short inside its descriptors gives no name rather than garbage.
    EXPECT_EQ(DisplayEdid::descriptorText(edid.left(60), 0xFC), QString());
}

TEST(SoftDisabledDisplayRecord, StoredFormRoundTripsAndRejectsBadData)
{
    const std::vector<SoftDisabledDisplayRecord> records = {{69, QStringLiteral("1-2-3"), QStringLiteral("A"), true},
                                                            {70, QStringLiteral("0-0-0"), QStringLiteral("B"), false}};
    const QByteArray data = SoftDisabledDisplayRecord::encodeList(records);
    EXPECT_EQ(data, QByteArrayLiteral("[{\"id\":69,\"name\":\"A\",\"persistentKey\":\"1-2-3\",\"turnedOffByBrimora\":true},"
                                      "{\"id\":70,\"name\":\"B\",\"persistentKey\":\"0-0-0\"}]"));
    EXPECT_EQ(SoftDisabledDisplayRecord::decodeList(data), records);
    // Records written without the extra key read as not ours.
    EXPECT_EQ(SoftDisabledDisplayRecord::decodeList(R"([{"id":5,"persistentKey":"k","name":"n"}])")->front().turnedOffByBrimora,
              false);
    for (const char* bad : {"", "{}", "[1]", R"([{"id":"5","persistentKey":"k","name":"n"}])",
                            R"([{"id":-1,"persistentKey":"k","name":"n"}])", R"([{"id":5,"name":"n"}])"}) {
        EXPECT_FALSE(SoftDisabledDisplayRecord::decodeList(bad)) << bad;
    }
}

TEST(DisplaySoftwareDimmer, AlphaFromBrightness)
{
    const std::vector<std::pair<double, std::optional<double>>> cases = {
        {1.0, std::nullopt}, {0.9995, std::nullopt}, {0.995, std::nullopt}, {0.5, 0.39}, {0, 0.78}, {-0.2, 0.78},
        {std::nan(""), 0.78}};
    for (const auto& [brightness, alpha] : cases) {
        const auto got = DisplaySoftwareDimmer::dimmingAlpha(brightness);
        ASSERT_EQ(got.has_value(), alpha.has_value()) << brightness;
        if (alpha) {
            EXPECT_NEAR(*got, *alpha, 1e-9) << brightness;
        }
    }
}

TEST(DisplaySoftwareDimmer, ScalesTheRampAndPutsTheFoundOneBack)
{
    FakeDisplayBackend backend;
    backend.add(5, QStringLiteral("DP-1"), {}, 0, {FakeDisplayBackend::mode(1, 800, 600)});
    GammaRamp found = FakeDisplayBackend::identityRamp();
    found.red[255] = 60000; // not the identity: it must come back as found
    backend.ramps[5] = found;
    DisplaySoftwareDimmer dimmer(backend);

    EXPECT_EQ(dimmer.setBrightness(0.5, 5), DisplaySoftwareDimmer::Result::dimmed);
    EXPECT_EQ(backend.ramps[5].green[255], quint16(std::lround(65535 * 0.61)));
    EXPECT_EQ(backend.ramps[5].red[255], quint16(std::lround(60000 * 0.61)));
    // A new level scales the ramp found, not the dimmed one.
    EXPECT_EQ(dimmer.setBrightness(0, 5), DisplaySoftwareDimmer::Result::dimmed);
    EXPECT_EQ(backend.ramps[5].green[255], quint16(std::lround(65535 * 0.22)));
    EXPECT_EQ(dimmer.setBrightness(1, 5), DisplaySoftwareDimmer::Result::undimmed);
    EXPECT_EQ(backend.ramps[5], found);
    EXPECT_FALSE(dimmer.alpha(5));

    dimmer.setBrightness(0.5, 5);
    dimmer.removeOverlays({5});
    EXPECT_TRUE(dimmer.alpha(5));
    dimmer.removeAllOverlays();
    EXPECT_EQ(backend.ramps[5], found);

    // Without a ramp nothing is faked.
    backend.ramps.erase(5);
    EXPECT_EQ(dimmer.setBrightness(0.5, 5), DisplaySoftwareDimmer::Result::unavailable);
    EXPECT_FALSE(dimmer.alpha(5));
}

} // namespace DisplayModelsTestFile
