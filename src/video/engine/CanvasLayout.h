#pragma once

#include "video/engine/EditProject.h"
#include "video/engine/RenderScene.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <optional>

// Where the recording, its corners and the camera bubble sit on the edited
// video's canvas. Pixel spaces have their origin at the bottom left; lengths of
// the style are source pixels. Pure apart from the two cache look-ups.

struct CanvasLayout {
    // Both sides even, at least 2.
    QSize canvasSize;
    // Where the recording is drawn.
    QRectF videoRect;
};

// The recording padded, fitted to the aspect preset and scaled down (never up)
// to the caps; without a height cap the canvas is at most 2160 high.
CanvasLayout canvasLayout(const VideoBackgroundStyle& background, QSizeF sourceSize,
                          std::optional<double> maxHeight = std::nullopt, std::optional<double> maxWidth = std::nullopt);

// The recording's corner radius on the canvas; 0 for the plain fill.
double screenCornerRadius(const VideoBackgroundStyle& background, const QRectF& videoRect, QSizeF sourceSize);

// The camera bubble's square in its corner, a margin of 3 % of the height (at
// least 18) from the edges.
QRectF cameraTargetRect(QSizeF canvasSize, const CameraOverlayStyle& cameraStyle);

// A canvas-sized premultiplied ARGB32 image (rows top first), opaque white inside
// the antialiased rounded rectangle and clear elsewhere; none for a radius or a
// side of 1 or less.
std::optional<QImage> roundedMaskImage(QSizeF canvasSize, const QRectF& rect, double cornerRadius);

// The canvas without the recording, from the shared cache (keyed to half a
// pixel); plain black without a cache for the plain fill.
QImage staticBackgroundImage(const VideoBackgroundStyle& background, QSizeF canvasSize, const QRectF& videoRect,
                             double cornerRadius);

// The drawn pointer for a recording of that height: 2.6 % of it times the scale,
// at least 22 pixels, from the shared cache. None when it would stand more than
// four times the recording's height (only a hand-edited scale gets there).
std::optional<CursorSprite> cursorSprite(double sourceHeight, double cursorScale);
