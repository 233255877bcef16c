#pragma once

#include "framework/jobs/JobError.h"
#include "framework/movie/MovieExportRequest.h"
#include "framework/movie/MovieFileType.h"

#include <QString>

#include <expected>
#include <functional>
#include <optional>
#include <stop_token>

namespace VideoMetadataEngine {

// Copies the video and audio packets of the movie at inputPath into a new movie
// of fileType at outputPath (an empty file of the caller's), decoding nothing
// and carrying none of the container's or the streams' metadata; other streams
// (timed metadata, subtitles, chapters, timecode) are left out. With a time
// range only that stretch is copied, from the keyframe at or before its start.
// progress gets 0.04…0.97 as video packets are written (never 1.0), on the
// calling thread. Fails with VideoOperation::Failure (noVideoTrack,
// unsupportedPreset when the container refuses a stream, exportFailed), a
// system failure, or a cancellation once stop is requested. A failed remux
// leaves what it wrote in outputPath; the caller removes it.
std::expected<void, JobError> remuxVideoLossless(const QString& inputPath, const QString& outputPath,
                                                 MovieFileType fileType,
                                                 const std::optional<MovieTimeRange>& timeRange,
                                                 const std::function<void(double)>& progress,
                                                 std::stop_token stop = {});

// The same for any movie container the program reads (Matroska, AVI …) as
// input, written by FFmpeg's muxer of that name.
std::expected<void, JobError> remuxAnyVideoLossless(const QString& inputPath, const QString& outputPath,
                                                    const char* muxer, const std::function<void(double)>& progress,
                                                    std::stop_token stop = {});

} // namespace VideoMetadataEngine
