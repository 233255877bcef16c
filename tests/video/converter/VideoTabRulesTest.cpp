// The rules the Compress, Quick Trim and GIF tabs show before a run: the clip
// time text, the target-size presets and plan, and the GIF estimate.
#include "framework/ByteCountFormatter.h"
#include "services/localization/LocalizationCenter.h"
#include "platform/SettingsStore.h"
#include "video/converter/pages/VideoTabPieces.h"
#include "video/converter/pages/VideoTabRuns.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace VideoTabRulesTestFile {

class VideoTabRules : public ::testing::Test {
protected:
    QTemporaryDir texts;
    SettingsStore settings{texts.filePath(QStringLiteral("Brimora.conf"))};
    LocalizationCenter l10n{settings, [] { return QStringList{QStringLiteral("en-US")}; }};

    static VideoFileMetadata clip(double seconds, double width, double height, bool hasAudio)
    {
        VideoFileMetadata metadata;
        metadata.durationSeconds = seconds;
        metadata.uprightSize = QSizeF(width, height);
        metadata.hasVideo = true;
        metadata.hasAudio = hasAudio;
        return metadata;
    }
};

TEST_F(VideoTabRules, ClipTimesReadMinutesAndZeroPaddedTenths)
{
    const QList<std::pair<double, QString>> cases{
        {7.5, "0:07.5"}, {65, "1:05.0"}, {600, "10:00.0"}, {0, "0:00.0"}, {-3, "0:00.0"},
        {19.75, "0:19.8"}, {3725.2, "62:05.2"}, {std::numeric_limits<double>::quiet_NaN(), "0:00.0"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(formatClipTime(seconds), text) << seconds;
}

TEST_F(VideoTabRules, APresetIsChosenWithinHalfAMegabyte)
{
    const QList<std::tuple<double, int, bool>> cases{
        {25, 25, true}, {24.6, 25, true}, {25.49, 25, true}, {24.5, 25, false},
        {24, 25, false}, {26, 25, false}, {8, 8, true}, {8, 25, false}};
    for (const auto& [target, preset, chosen] : cases)
        EXPECT_EQ(isCompressPresetSelected(target, preset), chosen) << target << " " << preset;
    // The button, the title and the value text share one rounding: halves away from zero.
    EXPECT_EQ(roundedMegabytes(24.5), 25);
    EXPECT_EQ(roundedMegabytes(24.49), 24);
    QStringList labels;
    for (const CompressPreset& preset : compressPresets())
        labels << QString::number(preset.megabytes) + QLatin1Char('=') + preset.label;
    EXPECT_EQ(labels, (QStringList{"8=8 MB · Discord", "25=25 MB · Email / Slack", "50=50 MB · Zalo", "100=100 MB"}));
}

TEST_F(VideoTabRules, ThePlanIsTheInspectedFilesWithoutAHeightOverride)
{
    const VideoTargetCompressOperation operation;
    const VideoFileMetadata sound = clip(60, 1920, 1080, true);
    EXPECT_EQ(compressionPlanText(inspectedCompressionPlan(operation, sound), l10n),
              QStringLiteral("Auto plan: 1920×1080 · 3157 kbps video · est. 25.0 MB"));

    // Without the audio track its reserve goes to the picture, for a clip that has sound only.
    VideoTargetCompressOperation muted = operation;
    muted.keepAudio = false;
    EXPECT_GT(inspectedCompressionPlan(muted, sound).videoBitrate, inspectedCompressionPlan(operation, sound).videoBitrate);
    const VideoFileMetadata silent = clip(60, 1920, 1080, false);
    EXPECT_EQ(inspectedCompressionPlan(muted, silent), inspectedCompressionPlan(operation, silent));

    // A stored height override goes to the jobs, never to the plan.
    VideoTargetCompressOperation capped = operation;
    capped.maxHeightOverride = 480;
    EXPECT_EQ(inspectedCompressionPlan(capped, sound), inspectedCompressionPlan(operation, sound));
    EXPECT_NE(makeCompressionPlan(capped.codec, true, true, capped.format, 480, 60, 25, 1920, 1080).height, 1080);
}

// An 8.2 MB clip under the 25 MB preset: planned at its own size, and the presets
// above it are marked; a file of unknown size (0) is planned and marked as before.
TEST_F(VideoTabRules, AFileUnderTheTargetIsPlannedAtItsOwnSize)
{
    VideoFileMetadata small = clip(20, 1920, 1080, true);
    small.fileSizeBytes = qint64(8.2 * 1048576);
    const VideoTargetCompressOperation operation;
    const CompressionPlan plan = inspectedCompressionPlan(operation, small);
    EXPECT_NEAR(plan.estimatedMegabytes, 8.2, 0.05);
    EXPECT_NEAR(plan.targetMegabytes, 8.2, 1e-6);
    EXPECT_NEAR(compressionTargetMegabytes(25, small.fileSizeBytes), 8.2, 1e-6);
    EXPECT_EQ(compressionTargetMegabytes(8, small.fileSizeBytes), 8);
    EXPECT_EQ(compressionTargetMegabytes(25, 0), 25);
    QStringList larger;
    for (const CompressPreset& preset : compressPresets())
        if (isCompressPresetLargerThanFile(preset.megabytes, small))
            larger << QString::number(preset.megabytes);
    EXPECT_EQ(larger, (QStringList{"25", "50", "100"}));
    small.fileSizeBytes = 0;
    EXPECT_FALSE(isCompressPresetLargerThanFile(100, small));
    EXPECT_NEAR(inspectedCompressionPlan(operation, small).estimatedMegabytes, 25, 0.05);
}

TEST_F(VideoTabRules, TheGIFEstimateHoldsTheWorkedValues)
{
    struct Case {
        QSizeF source;
        VideoGIFWidth limit;
        int fps;
        double length;
        QSize size;
        double rate;
        qint64 bytes;
    };
    const auto bytes = [](double length, double rate, double w, double h) {
        return qint64(std::llround(length * (rate * (w * h * 0.22))));
    };
    const QList<Case> cases{
        {{1920, 1080}, VideoGIFWidth::standard, 12, 5, {640, 360}, 12, bytes(5, 12, 640, 360)},
        {{1080, 1920}, VideoGIFWidth::standard, 12, 5, {360, 640}, 12, bytes(5, 12, 360, 640)},
        {{320, 240}, VideoGIFWidth::sharp, 12, 5, {320, 240}, 12, bytes(5, 12, 320, 240)},
        {{10, 10}, VideoGIFWidth::compact, 12, 5, {16, 16}, 12, 16384},
        {{1920, 1080}, VideoGIFWidth::standard, 12, 60, {640, 360}, 6, bytes(60, 6, 640, 360)},
        {{1920, 1080}, VideoGIFWidth::compact, 20, 12, {480, 270}, 20, bytes(12, 20, 480, 270)},
        // A stored rate outside 4…24 is clamped; a long clip never drops under 0.5 fps.
        {{1920, 1080}, VideoGIFWidth::standard, 30, 5, {640, 360}, 24, bytes(5, 24, 640, 360)},
        {{1920, 1080}, VideoGIFWidth::standard, 2, 5, {640, 360}, 4, bytes(5, 4, 640, 360)},
        {{1920, 1080}, VideoGIFWidth::standard, 12, 3600, {640, 360}, 0.5, bytes(3600, 0.5, 640, 360)},
        // No length at all is costed as 0.2 s.
        {{1920, 1080}, VideoGIFWidth::standard, 12, -1, {640, 360}, 12, bytes(0.2, 12, 640, 360)},
    };
    for (const Case& c : cases) {
        const GIFEstimate estimate = estimateGIF(c.limit, c.fps, c.source, c.length);
        EXPECT_EQ(estimate, (GIFEstimate{c.size, c.rate, c.bytes})) << c.source.width() << "x" << c.source.height()
                                                                    << " " << c.length << " s";
    }
    EXPECT_EQ(estimatedGIFByteCount(1, 1, 12, 5), 16384);
    EXPECT_EQ(estimatedGIFByteCount(0, 0, 0, 0), 16384);
    EXPECT_EQ(estimatedGIFByteCount(100, 100, 10, 1), 22000);
    EXPECT_EQ(gifEstimateText(estimateGIF(VideoGIFWidth::standard, 12, {1920, 1080}, 5), l10n),
              QStringLiteral("Est. GIF: 640×360 · 12 fps · ~") + sharedByteCountFormatter().string(bytes(5, 12, 640, 360)));
}

} // namespace VideoTabRulesTestFile
