#pragma once

#include "framework/jobs/Artifact.h"
#include "framework/jobs/JobContext.h"
#include "framework/jobs/JobError.h"
#include "framework/movie/MovieExportRequest.h"
#include "framework/movie/VideoOperation.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <expected>
#include <optional>

// How a cut is written: the samples copied where the container allows it, or
// always encoded anew at the codec's highest quality.
enum class VideoTrimMode { passthrough, reencode };

QString toString(VideoTrimMode mode);
std::optional<VideoTrimMode> videoTrimModeFromString(const QString& text);
const QList<VideoTrimMode>& allVideoTrimModes();

// The settings of one cut of a movie.
struct VideoTrimOperation {
    static constexpr double minimumLength = 0.25;

    double startSeconds = 0.0;
    double endSeconds = 0.0;
    VideoTrimMode mode = VideoTrimMode::passthrough;
    VideoOperation::Format format = VideoOperation::Format::mp4;
    VideoOperation::Codec codec = VideoOperation::Codec::hevc;
    bool stripMetadata = true;

    friend bool operator==(const VideoTrimOperation&, const VideoTrimOperation&) = default;

    // The requested range clamped into a movie of that many seconds (an unknown
    // length counts as 1 s), at least minimumLength long, on 1/600 s steps.
    MovieTimeRange cutRange(std::optional<double> durationSeconds) const;

    // Writes the cut as "<base>-trimmed.<ext>" beside the job's other outputs.
    // Runs on the calling (worker) thread.
    std::expected<Artifact, JobError> trimVideo(const QUrl& input, const JobContext& context) const;
};
