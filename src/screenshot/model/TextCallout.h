#pragma once

#include "screenshot/model/ScreenshotAnnotation.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>

namespace ScreenshotRenderer {

// The bold interface font at a size in canvas pixels; DejaVu Sans Bold when the
// desktop names no font we have. Canvases are 72 dpi, so points are pixels.
QFont boldInterfaceFont(double pixelSize);
// The device text is measured against: 72 dpi like the canvas, so a font made
// for it (QFont(font, &measuringDevice())) measures and draws in canvas pixels.
const QImage& measuringDevice();

struct TextCalloutLayout {
    QString text;
    QFont font;
    QColor color;
    double width = 1;   // typographic width, at least 1
    double height = 1;  // ascent + descent, at least 1
    double ascent = 0;
    double descent = 0;
    QRectF backgroundBox; // canvas coordinates, y up
};

// Lays out a text annotation's one line at its canvas anchor; empty text shows "Note".
TextCalloutLayout textCalloutLayout(const ScreenshotAnnotation& annotation, QPointF anchor, double unit,
                                    double strokeWidth);
// Black on colours brighter than 0.72, white otherwise.
QColor contrastingTextColor(const RGBAColor& background);
// Draws a string centred in rect (canvas coordinates, y up).
void drawCenteredText(const QString& text, const QColor& color, QPainter& painter, const QRectF& rect, double fontSize);

} // namespace ScreenshotRenderer
