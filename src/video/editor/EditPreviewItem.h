#pragma once

#include "framework/movie/PreviewItem.h"
#include "video/engine/EditAudioRenderer.h"
#include "video/engine/EditComposition.h"
#include "video/engine/EditCompositor.h"

#include <expected>
#include <memory>

// A built edit as the preview player's item: frames from the compositor, sound
// from the audio renderer of its mix.
class EditPreviewItem final : public PreviewItem {
public:
    // Fails when the recording's frames cannot be read; sound that cannot be
    // read leaves the item silent.
    static std::expected<std::shared_ptr<EditPreviewItem>, MovieExportError> open(const EditCompositionResult& built);

    double duration() const override { return duration_; }
    double frameDuration() const override { return frameDuration_; }
    std::optional<QImage> frame(double outputTime) override;
    bool hasAudio() const override { return sound_ != nullptr; }
    std::vector<float> audio(qint64 firstFrame, qint64 frameCount) override;

private:
    EditPreviewItem() = default;

    double duration_ = 0;
    double frameDuration_ = 1.0 / 30;
    std::unique_ptr<EditFramePump> pump_;
    std::unique_ptr<EditAudioRenderer> sound_;
};
