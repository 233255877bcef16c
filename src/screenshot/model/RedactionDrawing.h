#pragma once

#include "screenshot/model/ScreenshotAnnotation.h"

#include <QImage>
#include <QList>
#include <QPainter>

namespace ScreenshotRenderer {

// Filter settings of the redactions at render scale s.
double redactionBlurSigma(double scale);    // max(22 s, 4)
int redactionBlurMargin(double scale);      // max(48 s, 12)
int redactionPixellateMargin(double scale); // max(32 s, 10)
double pixellateCellSize(double scale, QSize source); // max(6 s, shorter side / 36)
// The filter's own grid centre, (150, 150) from the bottom-left corner, in top-left image coordinates.
QPointF pixellateGridOrigin(QSize source);

// The source pixels a redaction covers (top-left origin), widened to whole
// pixels and clipped to the source; empty when nothing is covered.
QRect redactionSourcePixels(const QRectF& cropRelative, QSize source);

// Every redact annotation, in list order, over the cropped source drawn at imageRect.
void drawRedactions(const QList<ScreenshotAnnotation>& annotations, const QImage& source, QPainter& painter,
                    const QRectF& crop, const QRectF& imageRect, double scale);
// Darkens imageRect outside the spotlight holes (overlaps of holes darken again).
void drawSpotlightDimming(const QList<ScreenshotAnnotation>& annotations, QPainter& painter, const QRectF& crop,
                          const QRectF& imageRect, double scale);

} // namespace ScreenshotRenderer
