#pragma once

#include <QList>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <optional>

// The numeric rules of the captures, kept pure so their numbers can be held in
// tables. Display sizes and selections are in logical pixels local to the
// display; results marked "device" are in device pixels of the whole screen.
namespace CaptureGeometry {

// A selection that is narrower or lower than this after clipping gives no image.
inline constexpr double minimumSelectionSide = 4;

// A whole display: its size times the scale, each side truncated toward zero.
QSize fullScreenPixelSize(const QSizeF& displaySize, double scale);

// The selection clipped to (0, 0, display size); nothing when the clip is empty
// or a side is under 4.
std::optional<QRectF> clippedSelection(const QRectF& sourceRect, const QSizeF& displaySize);

// max(1, round(scale × side)) per side, halves rounded away from zero.
QSize selectionPixelSize(const QSizeF& size, double scale);

// Where a clipped selection lies on screen: the display's top-left corner plus
// the scaled origin, with selectionPixelSize(), kept inside the display.
QRect selectionDeviceRect(const QRectF& rect, double scale, const QRect& displayDeviceRect);

// The display a full-screen capture takes: the one under the pointer, else the
// main one, else the first; -1 with no display.
qsizetype fullScreenDisplayIndex(const QList<quint32>& displayIDs, quint32 pointerDisplayID, quint32 mainDisplayID);

// The display of a selection: its own, else the first; -1 with no display.
qsizetype selectionDisplayIndex(const QList<quint32>& displayIDs, quint32 selectionDisplayID);

} // namespace CaptureGeometry
