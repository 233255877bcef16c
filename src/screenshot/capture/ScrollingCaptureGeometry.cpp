/*
 * Places the scrolling capture's area and its HUD in global screen coordinates. The HUD prefers
 * the area's right side, then its left, then the inside of the visible frame's right edge, and is
 * finally clamped to the frame. A missing screen leads to a fallback frame, so a HUD position
 * always results.
 */
#include "screenshot/capture/ScrollingCaptureGeometry.h"

#include "platform/DisplayIdentity.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace ScrollingCaptureGeometry {

std::optional<QRectF> areaFrameOnScreen(quint32 displayID, const QRectF& sourceRect)
{
    const QScreen* screen = DisplayIdentity::screenForDisplayIDOrPrimary(displayID);
    if (!screen)
        return std::nullopt;
    return sourceRect.translated(screen->geometry().topLeft());
}

QRectF visibleFrame(quint32 displayID)
{
    const QScreen* screen = DisplayIdentity::screenForDisplayIDOrPrimary(displayID);
    return screen ? QRectF(screen->availableGeometry()) : fallbackVisibleFrame;
}

QRect hudFrame(const QRectF& area, const QSizeF& size, const QRectF& visibleFrame, double margin)
{
    const QRectF& v = visibleFrame;
    // Shrinks the HUD to fit a small screen, but the floors of 120 and 160 stop it from
    // collapsing.
    const double w = std::min(std::max(v.width() - 16, 120.0), size.width());
    const double h = std::min(std::max(v.height() - 16, 160.0), size.height());

    double x = area.right() + margin;
    // In a frame 0 to 1920 with width 300 and margin 12, an area from 200 to 1700 gives 1712,
    // which overflows; the left side gives -112, so x ends at 1608.
    if (x + w > v.right() - 4) {
        x = area.left() - margin - w;
        if (x < v.left() + 4)
            x = v.right() - w - margin;
    }
    // With y down the lowest allowed top keeps the bottom 8 above the frame's
    // bottom, and it wins over the top margin when the HUD is too tall.
    const double lowestTop = v.bottom() - 8 - h;
    double y = area.top();
    y = std::max(std::min(y, lowestTop), std::min(lowestTop, v.top() + 8));
    x = std::min(std::max(x, v.left() + 8), std::max(v.left() + 8, v.right() - w - 8));

    return {int(std::round(x)), int(std::round(y)), int(std::round(w)), int(std::round(h))};
}

QRect hudPanelFrame(quint32 displayID, const QRectF& sourceRect)
{
    const QRectF visible = visibleFrame(displayID);
    // With no screen the area becomes the whole fallback frame, which puts the HUD inside its
    // right edge.
    const QRectF area = areaFrameOnScreen(displayID, sourceRect).value_or(visible);
    return hudFrame(area, hudSize, visible, hudMargin);
}

} // namespace ScrollingCaptureGeometry
