#pragma once

#include "framework/jobs/Artifact.h"
#include "framework/jobs/JobContext.h"
#include "framework/jobs/JobError.h"

#include <QList>
#include <QSize>
#include <QUrl>

#include <expected>
#include <optional>

// The GIF size limit: pixels of the longer side.
enum class VideoGIFWidth { compact = 480, standard = 640, sharp = 800 };

const QList<VideoGIFWidth>& allVideoGIFWidths();
// None for any other number.
std::optional<VideoGIFWidth> videoGIFWidthFromRawValue(int pixels);

// The GIF's frame size for a source of width × height: the longer side scaled
// down to limit (never up; a limit under 120 counts as 120, a side under 16 as
// 16), each side even and at least 16.
QSize gifPixelSize(int limit, double width, double height);

// The stretch of the movie a GIF shows and how often it samples it.
struct GIFClipPlan {
    double clipStart = 0;
    double clipEnd = 0;
    double clipDuration = 0;
    // Frames per second, and the seconds each frame is shown (1 / frameRate).
    double frameRate = 0;
    double frameDelay = 0;
};

// The settings of one video-to-GIF export.
struct VideoToGIFOperation {
    int maxWidth = int(VideoGIFWidth::standard);
    int fps = 12;
    double startSeconds = 0;
    // None: the end of the movie.
    std::optional<double> endSeconds;
    int maxFrames = 360;

    friend bool operator==(const VideoToGIFOperation&, const VideoToGIFOperation&) = default;

    // The range clamped into a movie of that many seconds (at least 0.25; 1 when
    // unknown), at least 0.25 s long, and the rate: fps within 4…24, lowered so
    // that maxFrames cover the clip, but never below 0.5.
    GIFClipPlan plan(std::optional<double> movieDuration) const;

    // Writes "<base>.gif" beside the job's other outputs: the clip upright, at
    // gifPixelSize, looping forever, no sound. Runs on the calling (worker) thread.
    std::expected<Artifact, JobError> exportVideoAsGIF(const QUrl& input, const JobContext& context) const;
};
