#pragma once

#include "video/engine/EditProject.h"
#include "video/engine/RenderScene.h"
#include "video/engine/SceneArtwork.h"

#include <QFont>
#include <QList>
#include <QSize>
#include <QStringList>
#include <QTextLayout>

#include <memory>
#include <optional>

// The burnt-in caption and the key-cap strip drawn into edited videos. Sizes
// follow the canvas height relative to 720 pixels, never below three quarters
// of their 720-pixel size. Placed images have their extent in a canvas space
// whose origin is the bottom left. Any thread.

// canvasHeight / 720, at least 0.75.
double overlayUnit(double canvasHeight);

// How one caption sits on a canvas.
struct CaptionLayout {
    QFont font; // bold, sized in canvas pixels
    double fontPixelSize = 0;
    double paddingX = 0;
    double paddingY = 0;
    // The laid-out text; only its first fittingLines lines are shown.
    std::shared_ptr<QTextLayout> text;
    int fittingLines = 0;
    // The text's wrapped size and the box around it, in whole pixels.
    QSizeF textSize;
    QSize boxSize;
    double cornerRadius = 0;
    // The box's bottom-left corner on the canvas.
    QPointF origin;
};

// Wraps the text within 82 % of the canvas width and at most max(0.45 H, 320)
// high (lines beyond are left out) and places the box 6.5 % of the height above
// the bottom edge, kept a margin clear of both edges where it fits. None for a
// canvas or font size that is not a positive number.
std::optional<CaptionLayout> captionLayout(const QString& text, double canvasWidth, double canvasHeight,
                                           double fontSize);

// The caption (white bold text on a rounded black box) placed on the canvas;
// none when nothing can be drawn.
std::optional<PlacedImage> renderCaptionImage(const QString& text, double canvasWidth, double canvasHeight,
                                              double fontSize, double backgroundOpacity);

// The cue's caption from the composite cache; none when burn-in is off or the
// text is blank.
std::optional<PlacedImage> captionOverlayImage(const CaptionCue& cue, const VideoCaptionStyle& style,
                                               double canvasWidth, double canvasHeight);

// One label line per key, in order, at unit u.
QList<KeycapLabelLine> keycapLines(const QStringList& keys, const QFont& font, const QColor& color, double unit);

// The row of key caps at the origin (its extent starts at 0, 0). None when there
// are no keys or the strip would be wider or higher than four times the canvas
// (only a hand-edited scale or shortcut gets there); a strip somewhat wider than
// a narrow canvas is still drawn.
std::optional<PlacedImage> renderKeycapStrip(const QStringList& keys, KeycapOverlayStyle::Theme theme,
                                             double canvasHeight, double scale, double canvasWidth);

// The shortcut's strip from the composite cache; none when the overlay is off.
std::optional<PlacedImage> keycapOverlayImage(const QStringList& keys, const KeycapOverlayStyle& style,
                                              double canvasWidth, double canvasHeight);
