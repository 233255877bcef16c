#pragma once

#include "framework/jobs/Artifact.h"
#include "framework/jobs/JobContext.h"
#include "framework/jobs/JobError.h"
#include "framework/movie/VideoOperation.h"

#include <QUrl>

#include <expected>
#include <optional>

// Re-encodes a movie so that it comes out at about targetMegabytes (MiB): the
// plan (CompressionPlan.h) picks the bit rates and the frame size.
struct VideoTargetCompressOperation {
    double targetMegabytes = 25;
    VideoOperation::Format format = VideoOperation::Format::mp4;
    VideoOperation::Codec codec = VideoOperation::Codec::hevc;
    bool keepAudio = true;
    std::optional<int> maxHeightOverride;
    bool stripMetadata = true;

    friend bool operator==(const VideoTargetCompressOperation&, const VideoTargetCompressOperation&) = default;

    // Writes "<base>-compressed.<ext>" beside the job's other outputs. Runs on
    // the calling (worker) thread. A result well over the target keeps its file
    // and says so in its note. An input under the target is planned at its own
    // rate, said in the note; a re-encode that comes out larger than the input
    // is dropped and the input itself is the result (its url), said in the note.
    std::expected<Artifact, JobError> run(const QUrl& input, const JobContext& context) const;
};

size_t qHash(const VideoTargetCompressOperation& operation, size_t seed = 0);

// " · "-free note part for a file of size bytes against a target of
// targetMegabytes MiB: nothing unless it is more than 5 % over.
std::optional<QString> overTargetNote(qint64 size, double targetMegabytes);
