#pragma once

#include "framework/movie/MovieExportError.h"

#include <QSizeF>
#include <QUrl>

#include <optional>

// What the inspection of one media file tells the Video Studio page.
struct VideoFileMetadata {
    QUrl url;
    // At least 0.25.
    double durationSeconds = 1.0;
    // The first video track turned upright, each side at least 2; 1920 × 1080 without video.
    QSizeF uprightSize{1920, 1080};
    // 0 when the size cannot be read.
    qint64 fileSizeBytes = 0;
    bool hasVideo = false;
    bool hasAudio = false;
    // The first video track's nominal rate; 30 when missing or out of (1, 120].
    double fps = 30;

    friend bool operator==(const VideoFileMetadata&, const VideoFileMetadata&) = default;
};

// The metadata, and why the file could not be opened at all when it could not
// (the metadata then holds the fallbacks: 1 s, no tracks, 1920 × 1080, 30 fps).
struct VideoFileInspection {
    VideoFileMetadata metadata;
    std::optional<MovieExportError> openFailure;
};

// Reads the file's headers only (MediaAsset::loadHeaders); never fails. Blocks:
// run it off the GUI thread.
VideoFileInspection inspectVideoFile(const QUrl& url);

// The frame-rate rule: the rate as a single-precision number widened back, when
// it is over 1 and at most 120; else 30.
double inspectedFrameRate(double nominalFrameRate);

// The clip point the Quick Trim buttons take from a playhead at seconds: a start
// stays 0.25 s before end (or at 0), an end 0.25 s after start, capped at the
// clip's limit (the inspected duration, at least 0.5; 10 without an inspection).
// None when the playhead is no finite time.
struct TrimRange {
    double start = 0;
    double end = 0;
    friend bool operator==(const TrimRange&, const TrimRange&) = default;
};
std::optional<TrimRange> trimRangeFromPlayhead(TrimRange current, double playhead, bool isStart,
                                               std::optional<double> inspectedDuration);

// The range a Quick Trim or GIF section shows and runs with: D is the clip's
// limit as above; start is the stored start held in [0, D − 0.25], end the
// stored end raised to start + 0.25 and held at most D. The stored values stay.
struct VideoClipRange {
    double start = 0;
    double end = 0;
    double duration = 0;
    friend bool operator==(const VideoClipRange&, const VideoClipRange&) = default;
};
VideoClipRange clipRange(double storedStart, double storedEnd, std::optional<double> inspectedDuration);
// The GIF's range: the clip range while trimming is on, else the whole clip 0 … D.
VideoClipRange gifClipRange(bool trimEnabled, double storedStart, double storedEnd,
                            std::optional<double> inspectedDuration);
