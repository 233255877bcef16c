#pragma once

#include "screenshot/model/CanvasLayout.h"
#include "services/purge/PurgeLevel.h"

#include <QImage>
#include <QPainter>
#include <QUuid>

#include <memory>
#include <optional>

class ScreenshotRenderContext;

// Turns a screenshot document and its source image into the finished picture:
// the source cropped, centred on a backdrop with padding, shadow, rounded corners
// and optional window chrome, then the redactions and annotations. Renders may
// run on any thread and overlap.
namespace ScreenshotRenderer {

struct RenderOutput {
    QImage image;               // premultiplied RGBA, 72 dpi
    QRectF imageRectTopLeft;    // where the cropped source lies, top-left origin, title bar excluded
    QSize canvasSize;

    // The normalised source point under a point of a view that shows the canvas
    // scaled to viewSize (top-left origin), given the document's crop.
    std::optional<QPointF> normalizedImagePoint(QPointF point, QSizeF viewSize,
                                                const std::optional<QRectF>& cropRect) const;
};

// scale multiplies every style length: a reduced preview passes preview width /
// full width, exports pass 1. None when the picture cannot be made.
std::optional<RenderOutput> render(const ScreenshotDocument& document, const QImage& source,
                                   const std::optional<QUuid>& selectedAnnotationID = std::nullopt, double scale = 1);
// The canvas size render() gives at scale 1, without drawing.
std::optional<QSize> outputSize(const ScreenshotDocument& document, QSize sourceSize);

// Fills rect (in the painter's current coordinates) with the wallpaper
// aspect-filled and, for a blur above 0.5, blurred with that sigma (at most 250). The last
// backdrop up to 2,600,000 pixels is kept and reused.
void drawWallpaper(const QImage& wallpaper, const QRectF& rect, double blur, QPainter& painter);

// Drops the backdrop cache and the context's caches; with releaseContext also the context.
void purgeCaches(bool releaseContext);
// The shared filter context, made on first use; the first one registers the purge handler.
std::shared_ptr<ScreenshotRenderContext> sharedContext();
bool hasSharedContext();
// Stores the handler "screenshotRendererCI" in the purge center (GUI thread).
void registerPurgeHandler();
void handleMemoryPurge(const PurgeLevel& level);

// How many drawWallpaper calls the backdrop cache has served so far.
quint64 backdropCacheHits();

} // namespace ScreenshotRenderer
