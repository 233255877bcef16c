#include "video/engine/EditCompositor.h"

#include "services/futures/WaitingWork.h"
#include "video/engine/CameraBubble.h"
#include "video/engine/CompositeCache.h"
#include "video/engine/CursorMotion.h"
#include "video/engine/OverlayImages.h"
#include "video/engine/PixelMixing.h"
#include "video/engine/PrivacyMasks.h"

#include <QFuture>
#include <QPainter>
#include <QRadialGradient>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

namespace {

constexpr auto kPremultiplied = QImage::Format_ARGB32_Premultiplied;
constexpr double kUnzoomed = 1.005;
constexpr double kRippleSeconds = 0.42;
constexpr double kPressSeconds = 0.16;
constexpr double kKeycapMinimumSeconds = 0.35;

// A rectangle given from the bottom left, in the rows-from-the-top space of an image that high.
QRectF fromTop(const QRectF& r, double imageHeight)
{
    return QRectF(r.x(), imageHeight - r.y() - r.height(), r.width(), r.height());
}

// The buffers one frame draws into, taken from the shared render context and
// handed back once the frame is composed; the composed canvas itself goes to
// whoever receives the frame.
class FrameBuffers {
public:
    FrameBuffers() : context_(sharedRenderContext()) {}
    FrameBuffers(const FrameBuffers&) = delete;
    FrameBuffers& operator=(const FrameBuffers&) = delete;
    ~FrameBuffers()
    {
        for (QImage& buffer : scratch_)
            context_->recycle(std::move(buffer));
    }

    // Contents undefined.
    QImage take(QSize size) { return context_->takeBuffer(size); }
    // Given back when the frame is done; the caller must hold no copy of it by then.
    void giveBack(QImage buffer) { scratch_.append(std::move(buffer)); }
    // A buffer of the context with the image's pixels.
    QImage copyOf(const QImage& image)
    {
        QImage buffer = take(image.size());
        if (buffer.isNull() || buffer.bytesPerLine() != image.bytesPerLine())
            return image.convertToFormat(kPremultiplied).copy();
        std::memcpy(buffer.bits(), image.constBits(), size_t(image.sizeInBytes()));
        return buffer;
    }

private:
    std::shared_ptr<VideoRenderContext> context_;
    QList<QImage> scratch_;
};

bool everyPixelOpaque(const QImage& image)
{
    // One AND over all pixels rather than a test each, so the loop vectorizes.
    quint32 all = 0xffffffff;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            all &= line[x];
    }
    return (all >> 24) == 0xff;
}

// The recording's frame as premultiplied pixels. Opaque pixels are the same
// premultiplied or not, so an opaque frame (every decoded movie without an alpha
// plane) is only looked at, not converted. Valid while the frame lives.
QImage premultipliedView(const QImage& frame)
{
    if (frame.format() == kPremultiplied)
        return frame;
    if (frame.format() == QImage::Format_RGB32 || (frame.format() == QImage::Format_ARGB32 && everyPixelOpaque(frame)))
        return QImage(frame.constBits(), frame.width(), frame.height(), frame.bytesPerLine(), kPremultiplied);
    return frame.convertToFormat(kPremultiplied);
}

// Crops the frame to the visible window of the zoom and scales it back to the whole frame.
QImage zoomed(FrameBuffers& buffers, const QImage& frame, const ZoomState& zoom, double width, double height)
{
    const double w = width / zoom.scale;
    const double h = height / zoom.scale;
    const double x = std::min(std::max(width * zoom.focusX - w / 2, 0.0), width - w);
    const double y = std::min(std::max(height * (1 - zoom.focusY) - h / 2, 0.0), height - h);
    QImage out = buffers.take(frame.size());
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, width, height), frame, fromTop(QRectF(x, y, w, h), frame.height()));
    return out;
}

// The click ripples of the last 0.42 s, drawn over the (zoomed) frame.
void drawRipples(QPainter& painter, const RenderScene& scene, double t, const ZoomState& zoom, bool isZoomed,
                 double width, double height)
{
    const PointerEffectStyle& style = scene.project.pointerStyle;
    const double s = zoom.scale;
    const double cx = std::clamp(width * zoom.focusX - width / (2 * s), 0.0, std::max(width - width / s, 0.0));
    const double cy =
        std::clamp(height * (1 - zoom.focusY) - height / (2 * s), 0.0, std::max(height - height / s, 0.0));
    for (const RecordedClick& click : scene.metadata->clicks) {
        if (!(click.time <= t && t <= click.time + kRippleSeconds))
            continue;
        const double p = (t - click.time) / kRippleSeconds;
        const double r = style.rippleRadius * (0.45 + 0.85 * p);
        if (!(r > 0))
            continue;
        QPointF centre(width * click.x, height * (1 - click.y));
        if (isZoomed)
            centre = QPointF(s * (centre.x() - cx), s * (centre.y() - cy));
        const QRectF bounds = QRectF(centre.x() - (r + 2), centre.y() - (r + 2), 2 * (r + 2), 2 * (r + 2))
                                  .intersected(QRectF(0, 0, width, height));
        if (bounds.isEmpty())
            continue;
        // The colour's own alpha is not used; the ripple fades by its age.
        QColor inner = QColor::fromRgbF(float(style.rippleColor.r), float(style.rippleColor.g),
                                        float(style.rippleColor.b), float(std::max((1 - p) * 0.7, 0.0)));
        QColor outer = inner;
        outer.setAlphaF(0);
        const QPointF at(centre.x(), height - centre.y());
        QRadialGradient gradient(at, r);
        gradient.setColorAt(0, inner);
        gradient.setColorAt(0.35, inner);
        gradient.setColorAt(1, outer);
        painter.fillRect(fromTop(bounds, height), gradient);
    }
}

// How far the drawn pointer is pressed in: 1, down to 0.86 and back over 0.16 s after the latest click.
double pressFactor(const std::optional<RecordingMetadata>& metadata, double t)
{
    if (!metadata)
        return 1;
    for (auto it = metadata->clicks.crbegin(); it != metadata->clicks.crend(); ++it) {
        if (!(it->time <= t && t <= it->time + kPressSeconds))
            continue;
        const double l = (t - it->time) / kPressSeconds;
        return l < 0.35 ? 1 - 0.14 * (l / 0.35) : 0.86 + 0.14 * (l - 0.35) / 0.65;
    }
    return 1;
}

void drawPointer(QPainter& painter, const RenderScene& scene, double t, const ZoomState& zoom, double width,
                 double height)
{
    const SolvedCursorSample sample = scene.cursorTrajectory->sample(t);
    if (!(sample.opacity > 0.01))
        return;
    const QPointF q = mapToFrame(sample.x, sample.y, width, height, zoom);
    double v = pressFactor(scene.metadata, t);
    if (std::abs(v - 1) <= 0.002)
        v = 1;
    const CursorSprite& sprite = *scene.cursorSprite;
    const QPointF h = sprite.hotspotInImage;
    // Scaled about the hotspot, which lands on the pointer position.
    const QRectF placed(q.x() - h.x() * v, q.y() - h.y() * v, sprite.image.width() * v, sprite.image.height() * v);
    painter.save();
    painter.setClipRect(QRectF(0, 0, width, height));
    if (sample.opacity < 0.995)
        painter.setOpacity(sample.opacity);
    painter.drawImage(fromTop(placed, height), sprite.image);
    painter.restore();
}

// Draws the caption of time t, if any; says whether one was drawn.
bool drawCaption(QPainter& painter, const RenderScene& scene, double t, QSizeF canvas)
{
    const VideoEditProject& project = scene.project;
    if (!project.captionStyle.burnIn)
        return false;
    const auto cue = std::find_if(project.captions.begin(), project.captions.end(),
                                  [t](const CaptionCue& c) { return c.start <= t && t <= c.end; });
    if (cue == project.captions.end())
        return false;
    const auto image = captionOverlayImage(*cue, project.captionStyle, canvas.width(), canvas.height());
    if (!image || image->isNull())
        return false;
    painter.drawImage(fromTop(image->extent, canvas.height()), image->image);
    return true;
}

void drawKeycaps(QPainter& painter, const RenderScene& scene, double t, QSizeF canvas, bool captionDrawn)
{
    const KeycapOverlayStyle& style = scene.project.keycapStyle;
    const double shown = std::max(style.displayDuration, kKeycapMinimumSeconds);
    const auto& shortcuts = scene.metadata->shortcuts;
    const auto it = std::find_if(shortcuts.crbegin(), shortcuts.crend(), [t, shown](const RecordedShortcut& s) {
        return s.time <= t && t <= s.time + shown;
    });
    if (it == shortcuts.crend())
        return;
    const auto image = keycapOverlayImage(it->keys, style, canvas.width(), canvas.height());
    if (!image || image->isNull())
        return;
    const double fadeIn = std::clamp((t - it->time) / 0.14, 0.0, 1.0);
    const double fadeOut = (it->time + shown - t) / 0.2;
    const double a = smootherstep(std::clamp(std::min(fadeIn, fadeOut), 0.0, 1.0));
    if (!(a > 0.01))
        return;
    const double slide = 6 * (1 - a);
    const double w = image->extent.width();
    const double h = image->extent.height();
    const double cw = canvas.width();
    const double ch = canvas.height();
    QPointF origin;
    switch (style.position) {
    case KeycapOverlayStyle::Position::bottomCenter:
        origin = {(cw - w) / 2, (captionDrawn ? 0.175 : 0.055) * ch - slide};
        break;
    case KeycapOverlayStyle::Position::bottomLeft:
        origin = {0.04 * cw, 0.055 * ch - slide};
        break;
    case KeycapOverlayStyle::Position::bottomRight:
        origin = {cw - w - 0.04 * cw, 0.055 * ch - slide};
        break;
    case KeycapOverlayStyle::Position::topCenter:
        origin = {(cw - w) / 2, ch - h - 0.055 * ch + slide};
        break;
    }
    painter.save();
    if (a < 0.995)
        painter.setOpacity(a);
    painter.drawImage(fromTop(QRectF(origin, QSizeF(w, h)), ch), image->image);
    painter.restore();
}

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
QImage placeOnCanvas(FrameBuffers& buffers, const RenderScene& scene, const QImage& frame)
{
    const QSize canvasSize(int(scene.canvasSize.width()), int(scene.canvasSize.height()));
    QImage canvas;
    if (scene.backgroundCI.size() == canvasSize) {
        canvas = buffers.copyOf(scene.backgroundCI);
    } else {
        canvas = buffers.take(canvasSize);
        canvas.fill(Qt::black);
    }
    const QRectF& r = scene.videoRectInCanvas;
    // The rectangle is given from the bottom left; the image's rows run from the top.
    const QRectF target = fromTop(r, canvas.height());

    const bool masked = scene.screenMaskCI && scene.screenMaskCI->size() == canvasSize;
    QImage layer;
    if (masked) {
        layer = buffers.take(canvasSize);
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
    buffers.giveBack(std::move(layer));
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

    FrameBuffers buffers;
    const QImage frame = premultipliedView(screenFrame);
    PlacedImage image = orientedImage(PlacedImage{frame, QRectF(QPointF(0, 0), QSizeF(frame.size()))},
                                      scene.screenPreferredTransform);
    const double width = std::max(image.extent.width(), 1.0);
    const double height = std::max(image.extent.height(), 1.0);

    // Masks before the zoom: they stay on the recorded content and grow with it.
    if (const auto masks = activeMasks(project.masks, t); !masks.isEmpty())
        image.image = applyPrivacyMasks(masks, image.image, width, height);

    const QList<RecordedMove>* moves = scene.metadata ? &scene.metadata->moves : nullptr;
    const SolvedCursorTrajectory* trajectory = scene.cursorTrajectory ? &*scene.cursorTrajectory : nullptr;
    const ZoomState zoom = zoomState(project.zoomSegments, moves, trajectory, t);
    const bool isZoomed = zoom.scale > kUnzoomed;
    // Drawn into below only when it is a buffer of this frame's own.
    bool ownsImage = false;
    if (isZoomed) {
        image.image = zoomed(buffers, image.image, zoom, width, height);
        ownsImage = true;
    }

    // Ripples and the pointer after the zoom: their size does not change with it.
    const bool ripples = project.pointerStyle.showClickRipples && scene.metadata;
    const bool pointer = project.pointerStyle.showCustomCursor && scene.cursorTrajectory && scene.cursorSprite;
    if (ripples || pointer) {
        if (!ownsImage) {
            image.image = buffers.copyOf(image.image);
            ownsImage = true;
        }
        QPainter painter(&image.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (ripples)
            drawRipples(painter, scene, t, zoom, isZoomed, width, height);
        if (pointer)
            drawPointer(painter, scene, t, isZoomed ? zoom : ZoomState{}, width, height);
    }

    QImage canvas = placeOnCanvas(buffers, scene, image.image);
    if (ownsImage)
        buffers.giveBack(std::move(image.image));

    if (scene.cameraTrackID && project.cameraStyle.isEnabled && cameraFrame && !cameraFrame->isNull()) {
        QImage bare = std::exchange(canvas, compositeCameraBubble(*cameraFrame, canvas, scene, t));
        if (bare.constBits() != canvas.constBits())
            buffers.giveBack(std::move(bare));
    }

    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool captionDrawn = drawCaption(painter, scene, t, scene.canvasSize);
    if (project.keycapStyle.isEnabled && scene.metadata && !scene.metadata->shortcuts.isEmpty())
        drawKeycaps(painter, scene, t, scene.canvasSize, captionDrawn);
    painter.end();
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

std::expected<void, EditCompositorError> EditFramePump::renderFrames(const QList<double>& outputTimes,
                                                                     const FrameDelivery& deliver)
{
    struct Pending {
        double outputTime;
        QFuture<QImage> frame;
    };
    // Enough in flight to keep every core drawing while this thread decodes.
    const size_t inFlight = size_t(std::max(QThread::idealThreadCount(), 2));
    std::deque<Pending> pending;
    bool stopped = false;
    const std::shared_ptr<VideoRenderContext> context = sharedRenderContext();
    const auto deliverFront = [&] {
        QImage frame = pending.front().frame.takeResult();
        const double outputTime = pending.front().outputTime;
        pending.pop_front();
        // A frame that could not be composed is left out, as a reader skips one it cannot convert.
        if (frame.isNull())
            return;
        if (!stopped && !deliver(outputTime, frame))
            stopped = true;
        // Its buffer serves a later frame unless the receiver kept a copy.
        context->recycle(std::move(frame));
    };
    const auto drain = [&] {
        while (!pending.empty())
            deliverFront();
    };
    for (const double outputTime : outputTimes) {
        if (stopped)
            break;
        SourceFrames frames = sourceFrames(outputTime);
        if (!frames.screen) {
            drain();
            return std::unexpected(EditCompositorError{});
        }
        pending.push_back({outputTime, runComputing([scene = scene_, outputTime, frames = std::move(frames)] {
                               return renderEditFrame(*scene, outputTime, *frames.screen, frames.camera);
                           })});
        while (pending.size() >= inFlight)
            deliverFront();
    }
    drain();
    return {};
}
