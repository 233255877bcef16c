/*
 * Placement and timing rules for the capture bar, kept free of widgets: which screen to use, where
 * the bar sits on it, and when a toggle comes too soon.
 */
#include "screenshot/capture/AllInOneCaptureHUDLayout.h"

#include <algorithm>
#include <cmath>

namespace AllInOneCaptureHUDLayout {

bool acceptsToggle(double now, double lastToggle) { return now - lastToggle >= toggleInterval; }

std::optional<qsizetype> screenIndex(const QList<QRect>& screenFrames, QPoint pointer, std::optional<qsizetype> primary)
{
    for (qsizetype i = 0; i < screenFrames.size(); ++i) {
        if (screenFrames[i].contains(pointer))
            return i;
    }
    // A primary index outside the list is passed over, so the result is always usable as an index.
    if (primary && *primary >= 0 && *primary < screenFrames.size())
        return primary;
    if (!screenFrames.isEmpty())
        return 0;
    return std::nullopt;
}

QRect fallbackVisibleFrame() { return {0, 0, 1280, 800}; }

// In the fallback frame a small fitting size gives 788 × 124 at x = 640 - 394 = 246 and y = 800 -
// 34 - 124 = 642.
QRect frame(QSizeF fitting, const QRect& visible)
{
    // A screen smaller than the bar still gets a bar, never an empty window.
    const int width = std::max(std::min(std::max(int(std::ceil(fitting.width())), minimumWidth), visible.width() - 32), 1);
    const int height =
        std::max(std::min(std::max(int(std::ceil(fitting.height())), minimumHeight), visible.height() - 48), 1);
    const double midX = visible.x() + visible.width() / 2.0;
    const int x = int(std::round(midX - width / 2.0));
    const int y = visible.y() + visible.height() - bottomGap - height;
    return {x, y, width, height};
}

} // namespace AllInOneCaptureHUDLayout
