/*
 * Opens an edit's composition for preview and serves its pictures by output time and its sound by
 * sample frame. Pictures are required, sound is optional: failures while reading become an empty
 * result instead of an error.
 */
#include "video/editor/EditPreviewItem.h"

std::expected<std::shared_ptr<EditPreviewItem>, MovieExportError> EditPreviewItem::open(const EditCompositionResult& built)
{
    auto pump = EditFramePump::open(built);
    if (!pump)
        return std::unexpected(pump.error());
    std::shared_ptr<EditPreviewItem> item(new EditPreviewItem);
    item->duration_ = built.duration;
    item->frameDuration_ = built.videoComposition.frameDuration();
    item->pump_ = std::move(*pump);
    if (built.audioMix) {
        // A renderer that fails to open leaves the item silent, whereas a failing frame pump above
        // fails the whole open.
        auto sound = EditAudioRenderer::open(built.composition, *built.audioMix,
                                             EditAudioFormat{audioSampleRate, audioChannelCount});
        if (sound)
            item->sound_ = std::move(*sound);
    }
    return item;
}

std::optional<QImage> EditPreviewItem::frame(double outputTime)
{
    auto composed = pump_->frame(outputTime);
    if (!composed)
        return std::nullopt;
    return std::move(*composed);
}

std::vector<float> EditPreviewItem::audio(qint64 firstFrame, qint64 frameCount)
{
    if (!sound_)
        return {};
    auto samples = sound_->render(firstFrame, frameCount);
    return samples ? std::move(*samples) : std::vector<float>{};
}
