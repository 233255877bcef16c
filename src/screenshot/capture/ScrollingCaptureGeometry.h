#pragma once

#include <QRect>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Where the scrolling capture's border and HUD go, in Qt's global logical
// coordinates (origin top-left, y down). The numeric rules are pure so tables
// can hold their numbers; the lookups read today's screens. GUI thread.
namespace ScrollingCaptureGeometry {

inline constexpr QSizeF hudSize{268, 440};
inline constexpr double hudMargin = 14;
// Used when there is no screen at all.
inline constexpr QRectF fallbackVisibleFrame{0, 0, 1280, 800};

// The area on the whole desktop: the display's top-left corner plus the
// display-local rect. The display is the one with that id, else the primary
// screen, else the first; none without screens.
std::optional<QRectF> areaFrameOnScreen(quint32 displayID, const QRectF& sourceRect);

// The available geometry of the same display choice, else fallbackVisibleFrame.
QRectF visibleFrame(quint32 displayID);

// The HUD beside the area: right of it, else left of it, else inside the right
// edge of the visible frame; tops aligned; kept 8 inside the visible frame,
// where a HUD too tall for it keeps its bottom 8 above the frame's bottom.
// The size shrinks to the frame less 16 but never below 120 × 160.
QRect hudFrame(const QRectF& area, const QSizeF& size, const QRectF& visibleFrame, double margin);

// The HUD's frame for a session on that display and area.
QRect hudPanelFrame(quint32 displayID, const QRectF& sourceRect);

} // namespace ScrollingCaptureGeometry
