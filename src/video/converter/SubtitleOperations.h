#pragma once

#include "framework/jobs/Artifact.h"
#include "framework/jobs/JobContext.h"
#include "framework/jobs/JobError.h"
#include "video/engine/EditProject.h"
#include "video/engine/EditSegments.h"
#include "framework/movie/VideoOperation.h"

#include <QList>
#include <QUrl>

#include <expected>
#include <optional>

// The first cue with text (trimmed) whose start ≤ seconds ≤ end; none between cues.
std::optional<CaptionCue> activeCaptionCue(const QList<CaptionCue>& cues, double seconds);

// The settings of one subtitle generation.
struct VideoSubtitleOperation {
    SubtitleLanguage language = SubtitleLanguage::system;
    SubtitleExportFormat format = SubtitleExportFormat::srt;

    friend bool operator==(const VideoSubtitleOperation&, const VideoSubtitleOperation&) = default;

    // Transcribes the speech of input on this computer and writes the cues, times
    // unchanged, as "<base>.<srt|vtt|txt>" beside the job's other outputs; no
    // speech fails and writes nothing. Runs on the calling (worker) thread.
    std::expected<Artifact, JobError> generateSubtitles(const QUrl& input, const JobContext& context) const;
};

// The settings of one burn-in of captions into a movie's picture.
struct VideoHardsubOperation {
    QList<CaptionCue> cues;
    // Its burnIn flag is not read: a burn-in always draws.
    VideoCaptionStyle style;
    VideoOperation::Format format = VideoOperation::Format::mp4;
    VideoOperation::Codec codec = VideoOperation::Codec::hevc;
    bool stripMetadata = true;

    friend bool operator==(const VideoHardsubOperation&, const VideoHardsubOperation&) = default;

    // The cues whose text is not blank, trimmed, earliest start first.
    QList<CaptionCue> preparedCues() const;

    // Writes "<base>-subtitled.<mp4|mov>": the picture upright with each frame's
    // caption drawn in, encoded at the codec's highest quality, with the input's
    // sound. Runs on the calling (worker) thread.
    std::expected<Artifact, JobError> burnInSubtitles(const QUrl& input, const JobContext& context) const;
};
