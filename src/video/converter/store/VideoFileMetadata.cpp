/*
 * Turns a media file's headers into the facts the page uses, and works out clip ranges that stay
 * within the file. inspectVideoFile replaces missing or unusable values with fallbacks, so its
 * callers get numbers they can calculate with. The range functions share one limit, from
 * clipLimit, and are pure calculations: they return new values and leave the stored ones as they
 * are.
 */
#include "video/converter/store/VideoFileMetadata.h"

#include "framework/movie/MediaAsset.h"

#include <QFileInfo>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kShortestDuration = 0.25;
constexpr double kUnreadableDuration = 1.0;
constexpr double kFallbackFrameRate = 30;
constexpr double kHighestFrameRate = 120;
constexpr double kSmallestSide = 2;
constexpr double kClipGap = 0.25;
constexpr double kShortestClipLimit = 0.5;
constexpr double kUninspectedClipLimit = 10;

} // namespace

double inspectedFrameRate(double nominalFrameRate)
{
    // Comparisons with NaN are false, so a NaN rate falls back to 30 as well. 120 is kept, while 1
    // and 240 both give 30.
    const double rate = double(float(nominalFrameRate));
    return rate > 1 && rate <= kHighestFrameRate ? rate : kFallbackFrameRate;
}

VideoFileInspection inspectVideoFile(const QUrl& url)
{
    VideoFileInspection inspection;
    VideoFileMetadata& metadata = inspection.metadata;
    metadata.url = url;
    const QString path = url.toLocalFile();
    const QFileInfo file(path);
    // Filled in before the file is opened, so the URL and size are there even when opening fails.
    metadata.fileSizeBytes = file.exists() ? file.size() : 0;

    const auto asset = MediaAsset::loadHeaders(path);
    if (!asset) {
        inspection.openFailure = asset.error();
        return inspection;
    }
    if (asset->duration) {
        const double seconds = *asset->duration;
        // NaN is tested by itself because std::max would return it here: NaN < 0.25 is false, so
        // the first argument wins. Without a duration in the headers the default of 1 s stays.
        metadata.durationSeconds = std::isnan(seconds) ? kShortestDuration : std::max(seconds, kShortestDuration);
    }
    metadata.hasVideo = !asset->videoTracks.isEmpty();
    metadata.hasAudio = !asset->audioTracks.isEmpty();
    if (metadata.hasVideo) {
        const MediaAsset::Track& track = asset->videoTracks.first();
        QSizeF natural(track.naturalSize);
        if (natural.width() <= 0 || natural.height() <= 0)
            natural = QSizeF(1920, 1080);
        // The bounding box after the transform gives the size as shown: a 1920 × 1080 track turned
        // by 90 degrees becomes 1080 × 1920. The box's position does not matter, only its sides.
        const QRectF upright = track.preferredTransform.mapRect(QRectF(QPointF(0, 0), natural));
        metadata.uprightSize = QSizeF(std::max(std::abs(upright.width()), kSmallestSide),
                                      std::max(std::abs(upright.height()), kSmallestSide));
        metadata.fps = inspectedFrameRate(track.nominalFrameRate);
    }
    return inspection;
}

namespace {

double clipLimit(std::optional<double> inspectedDuration)
{
    return inspectedDuration ? std::max(*inspectedDuration, kShortestClipLimit) : kUninspectedClipLimit;
}

} // namespace

std::optional<TrimRange> trimRangeFromPlayhead(TrimRange current, double playhead, bool isStart,
                                               std::optional<double> inspectedDuration)
{
    if (!std::isfinite(playhead))
        return std::nullopt;
    const double limit = clipLimit(inspectedDuration);
    // With an end of 8, a playhead at 7.9 gives a start of 7.75. With a start of 3, a playhead at
    // 1 gives an end of 3.25. The limit is applied last to an end, so it wins over the gap.
    if (isStart)
        current.start = std::min(playhead, std::max(current.end - kClipGap, 0.0));
    else
        current.end = std::min(limit, std::max(playhead, current.start + kClipGap));
    return current;
}

VideoClipRange clipRange(double storedStart, double storedEnd, std::optional<double> inspectedDuration)
{
    const double duration = clipLimit(inspectedDuration);
    // Holding the start at 0.25 below the limit leaves room for the gap. With a limit of 10, a
    // stored range of 9.9 to 12 becomes 9.75 to 10.
    const double start = std::min(std::max(duration - kClipGap, 0.0), std::max(storedStart, 0.0));
    const double end = std::min(std::max(storedEnd, start + kClipGap), duration);
    return {start, end, duration};
}

VideoClipRange gifClipRange(bool trimEnabled, double storedStart, double storedEnd,
                            std::optional<double> inspectedDuration)
{
    if (trimEnabled)
        return clipRange(storedStart, storedEnd, inspectedDuration);
    const double duration = clipLimit(inspectedDuration);
    return {0, duration, duration};
}
