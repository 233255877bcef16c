#pragma once

#include "screenshot/model/ScreenshotStyle.h"

#include <QPainter>

class ScreenshotRenderContext;

namespace ScreenshotRenderer {

// The opaque fill shown when a wallpaper cannot be had.
inline const RGBAColor missingWallpaperColor{0.15, 0.45, 0.96, 1};

// Fills rect (canvas coordinates, y up) with the style's fill; blur is the style's
// background blur already multiplied by the render scale.
void drawBackdrop(const ScreenshotStyle::Fill& fill, const QRectF& rect, double blur, QPainter& painter,
                  ScreenshotRenderContext& context);

} // namespace ScreenshotRenderer
