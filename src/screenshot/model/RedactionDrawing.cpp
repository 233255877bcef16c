/*
 * Hides parts of a screenshot and dims what lies around its spotlights. For each redaction the
 * annotation's corners become a crop-relative rectangle, which gives both the canvas area to clip
 * to and the source pixels to filter. Filtered pixels are placed one to one, so imageRect must
 * have the size of source in pixels.
 */
#include "screenshot/model/RedactionDrawing.h"

#include "imaging/GaussianBlur.h"
#include "imaging/Pixellate.h"
#include "screenshot/model/CanvasLayout.h"
#include "screenshot/model/UprightDrawing.h"

#include <algorithm>
#include <cmath>

namespace ScreenshotRenderer {

// At scale 1 the blur uses sigma 22 and margin 48; at scale 0.1 the lower limits 4 and 12 apply.
double redactionBlurSigma(double scale) { return std::max(22 * scale, 4.0); }
int redactionBlurMargin(double scale) { return int(std::ceil(std::max(48 * scale, 12.0))); }
int redactionPixellateMargin(double scale) { return int(std::ceil(std::max(32 * scale, 10.0))); }

double pixellateCellSize(double scale, QSize source)
{
    // A 1440 × 900 source at scale 1 gives max(6, 25) = 25.
    return std::max(6 * scale, std::min(source.width(), source.height()) / 36.0);
}

QPointF pixellateGridOrigin(QSize source) { return {150.0, source.height() - 150.0}; }

QRect redactionSourcePixels(const QRectF& n, QSize source)
{
    // Rounding outward keeps partly covered pixels in: 0.25 to 0.5 of 101 columns is 25.25 to
    // 50.5, so pixels 25 to 50.
    const int left = int(std::floor(n.left() * source.width()));
    const int top = int(std::floor(n.top() * source.height()));
    const int right = int(std::ceil((n.left() + n.width()) * source.width()));
    const int bottom = int(std::ceil((n.top() + n.height()) * source.height()));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(QRect(QPoint(0, 0), source));
}

void drawRedactions(const QList<ScreenshotAnnotation>& annotations, const QImage& source, QPainter& painter,
                    const QRectF& crop, const QRectF& imageRect, double scale)
{
    for (const ScreenshotAnnotation& annotation : annotations) {
        if (annotation.kind != ScreenshotAnnotation::ToolKind::redact)
            continue;
        const auto n = cropRelativeRect(QRectF(annotation.start, annotation.end), crop);
        if (!n)
            continue;
        const QRectF area = canvasRect(*n, imageRect);
        painter.save();
        // Clipping to the exact area hides the surplus of the outward rounding.
        painter.setClipPath(roundedRectPath(area, 6 * scale), Qt::IntersectClip);

        if (annotation.redactStyle == ScreenshotAnnotation::RedactStyle::block) {
            painter.fillRect(area, annotation.color.toColor());
            painter.restore();
            continue;
        }
        const QRect covered = redactionSourcePixels(*n, source.size());
        if (!covered.isEmpty()) {
            const bool blur = annotation.redactStyle == ScreenshotAnnotation::RedactStyle::blur;
            const int margin = blur ? redactionBlurMargin(scale) : redactionPixellateMargin(scale);
            // The filter also gets neighbouring pixels around the covered ones, as far as the
            // source has them; only the covered part is drawn.
            const QRect input = covered.adjusted(-margin, -margin, margin, margin).intersected(source.rect());
            const QImage hidden = blur ? gaussianBlurred(source, redactionBlurSigma(scale), input, covered)
                                       : pixellated(source, pixellateCellSize(scale, source.size()),
                                                    pixellateGridOrigin(source.size()), input, covered);
            // One source pixel per canvas pixel; the canvas y axis points up.
            const QRectF target(imageRect.left() + covered.left(),
                                imageRect.top() + (source.height() - covered.top() - covered.height()),
                                covered.width(), covered.height());
            // Rows 100 to 149 of an 800 pixel high source land 650 pixels above the lower edge of
            // the image.
            if (!hidden.isNull())
                drawImageUpright(painter, target, hidden);
        }
        painter.restore();
    }
}

void drawSpotlightDimming(const QList<ScreenshotAnnotation>& annotations, QPainter& painter, const QRectF& crop,
                          const QRectF& imageRect, double scale)
{
    const bool any = std::any_of(annotations.begin(), annotations.end(), [](const ScreenshotAnnotation& a) {
        return a.kind == ScreenshotAnnotation::ToolKind::spotlight;
    });
    // Without a spotlight the path would be the bare image rectangle and darken the whole picture.
    if (!any)
        return;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(imageRect);
    for (const ScreenshotAnnotation& annotation : annotations) {
        if (annotation.kind != ScreenshotAnnotation::ToolKind::spotlight)
            continue;
        if (const auto n = cropRelativeRect(QRectF(annotation.start, annotation.end), crop))
            addRoundedRect(path, canvasRect(*n, imageRect), 8 * scale);
    }
    // Odd-even filling counts one outline around the image, two inside a hole and three where two
    // holes overlap, which is odd and so filled. White 255 drops to about 115.
    painter.fillPath(path, QColor::fromRgbF(0, 0, 0, 0.55f));
}

} // namespace ScreenshotRenderer
