#pragma once

#include "tools/dropshelf/QuickJobRunner.h"

#include <expected>
#include <functional>
#include <optional>


enum class SubtitleExportFormat;

// The video and audio quick actions, run through the shelf's job runner.
class QuickVideoActions {
public:
    using VideoFileOperation = std::function<std::expected<Artifact, JobError>(const QUrl&, const JobContext&)>;

    explicit QuickVideoActions(QuickJobRunner& jobs) : jobs_(jobs) {}

    void startVideoPresetJob(QuickDropPresetKind kind, const QuickActionContext& context);
    // hasResult: the converted card with the metadata removed; a conversion
    // that may grow a file names what would make it smaller.
    void startVideoConvertJob(bool hasResult, const std::optional<QString>& resultTitle, VideoFileOperation operation,
                              const QuickActionContext& context,
                              const std::optional<LocalizedText>& whatWouldShrinkIt = std::nullopt);
    // Subtitles or a transcript of each file through generate, in the format given.
    void startSubtitleJob(SubtitleExportFormat format, VideoFileOperation generate, const QuickActionContext& context);
    void startSubtitlePresetJob(SubtitleExportFormat format, const QuickActionContext& context);

private:
    QuickJobRunner& jobs_;
};
