#include "video/engine/EditCompositor.h"

#include "video/engine/CameraBubble.h"
#include "video/engine/PixelMixing.h"
#include "video/engine/PrivacyMasks.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr auto kPremultiplied = QImage::Format_ARGB32_Premultiplied;

QList<VideoMaskSegment> activeMasks(const QList<VideoMaskSegment>& masks, double time)
{
    QList<VideoMaskSegment> active;
    // Both ends count: a mask still hides its content on the frame at its end time.
    for (const VideoMaskSegment& mask : masks) {
        if (mask.start <= time && time <= mask.end)
            active.append(mask);
    }
    return active;
}

// The recording scaled into its rectangle, through the rounded-corner mask when there is one.
QImage placeOnCanvas(const RenderScene& scene, const QImage& frame)
{
    const QSize canvasSize(int(scene.canvasSize.width()), int(scene.canvasSize.height()));
    QImage canvas = scene.backgroundCI.size() == canvasSize ? scene.backgroundCI.convertToFormat(kPremultiplied)
                                                            : QImage(canvasSize, kPremultiplied);
    if (scene.backgroundCI.size() != canvasSize)
        canvas.fill(Qt::black);
    const QRectF& r = scene.videoRectInCanvas;
    // The rectangle is given from the bottom left; the image's rows run from the top.
    const QRectF target(r.x(), canvas.height() - r.y() - r.height(), r.width(), r.height());

    const bool masked = scene.screenMaskCI && scene.screenMaskCI->size() == canvasSize;
    QImage layer;
    if (masked) {
        layer = QImage(canvasSize, kPremultiplied);
        layer.fill(Qt::transparent);
    }
    {
        QPainter painter(masked ? &layer : &canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, frame);
    }
    if (!masked)
        return canvas;
    const QImage mask = scene.screenMaskCI->convertToFormat(kPremultiplied);
    for (int y = 0; y < canvas.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        const auto* top = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        const auto* alpha = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x)
            out[x] = mixedPixel(top[x], out[x], qAlpha(alpha[x]));
    }
    return canvas;
}

} // namespace

double editSourceTime(const RenderScene& scene, double compositionTime)
{
    return scene.trimStart + compositionTime * scene.playbackSpeed;
}

QImage renderEditFrame(const RenderScene& scene, double compositionTime, const QImage& screenFrame,
                       const std::optional<QImage>& cameraFrame)
{
    const VideoEditProject& project = scene.project;
    const double t = editSourceTime(scene, compositionTime);

    const QImage frame = screenFrame.convertToFormat(kPremultiplied);
    PlacedImage image = orientedImage(PlacedImage{frame, QRectF(QPointF(0, 0), QSizeF(frame.size()))},
                                      scene.screenPreferredTransform);
    const double width = std::max(image.extent.width(), 1.0);
    const double height = std::max(image.extent.height(), 1.0);

    if (const auto masks = activeMasks(project.masks, t); !masks.isEmpty())
        image.image = applyPrivacyMasks(masks, image.image, width, height);

    QImage canvas = placeOnCanvas(scene, image.image);

    if (scene.cameraTrackID && project.cameraStyle.isEnabled && cameraFrame && !cameraFrame->isNull())
        canvas = compositeCameraBubble(*cameraFrame, canvas, scene, t);
    return canvas;
}

std::expected<std::unique_ptr<EditFramePump>, MovieExportError> EditFramePump::open(const EditCompositionResult& built)
{
    if (built.videoComposition.instructions.empty())
        return std::unexpected(MovieExportError::notAMovie());
    std::unique_ptr<EditFramePump> pump(new EditFramePump);
    pump->composition_ = built.composition;
    pump->scene_ = built.videoComposition.instructions.front().scene;
    const EditComposition::Track* screen = pump->composition_.track(pump->scene_->screenTrackID);
    if (!screen)
        return std::unexpected(MovieExportError::notAMovie());
    auto screenReader = MovieFrameReader::open(screen->path, screen->streamIndex);
    if (!screenReader)
        return std::unexpected(screenReader.error());
    pump->screen_ = std::move(*screenReader);
    // A camera that cannot be read now only loses its bubble.
    if (pump->scene_->cameraTrackID) {
        if (const auto* camera = pump->composition_.track(*pump->scene_->cameraTrackID)) {
            if (auto cameraReader = MovieFrameReader::open(camera->path, camera->streamIndex))
                pump->camera_ = std::move(*cameraReader);
        }
    }
    return pump;
}

EditFramePump::SourceFrames EditFramePump::sourceFrames(double outputTime)
{
    SourceFrames frames;
    const auto covers = [outputTime](const EditComposition::Track& track) {
        const double start = double(track.outputStart) / EditComposition::timescale;
        const double end = double(track.outputEnd()) / EditComposition::timescale;
        return start <= outputTime && outputTime < end;
    };
    if (const auto* screen = composition_.track(scene_->screenTrackID)) {
        // The last frame of the trim range serves a time rounded onto the end.
        const double end = double(screen->outputEnd()) / EditComposition::timescale;
        frames.screen = screen_->frameAt(screen->sourceTime(std::min(outputTime, end)));
    }
    if (camera_ && scene_->cameraTrackID) {
        const auto* camera = composition_.track(*scene_->cameraTrackID);
        if (camera && covers(*camera))
            frames.camera = camera_->frameAt(camera->sourceTime(outputTime));
    }
    return frames;
}

std::expected<QImage, EditCompositorError> EditFramePump::frame(double outputTime)
{
    const SourceFrames frames = sourceFrames(outputTime);
    if (!frames.screen)
        return std::unexpected(EditCompositorError{});
    QImage composed = renderEditFrame(*scene_, outputTime, *frames.screen, frames.camera);
    if (composed.isNull())
        return std::unexpected(EditCompositorError{});
    return composed;
}
