/*
 * Turns logical sizes and selections into device pixels and picks the display to capture. The
 * functions share no state; selectionDeviceRect() takes its size from selectionPixelSize().
 */
#include "screenshot/capture/CaptureGeometry.h"

#include <algorithm>
#include <cmath>

namespace CaptureGeometry {

QSize fullScreenPixelSize(const QSizeF& displaySize, double scale)
{
    // 1365 at scale 1.5 is 2047.5 and gives 2047 here, where selectionPixelSize() would give 2048.
    return QSize(int(std::trunc(scale * displaySize.width())), int(std::trunc(scale * displaySize.height())));
}

std::optional<QRectF> clippedSelection(const QRectF& sourceRect, const QSizeF& displaySize)
{
    // normalized() first turns a selection with negative width or height into a positive one.
    const QRectF clipped = sourceRect.normalized().intersected(QRectF(QPointF(0, 0), displaySize));
    if (clipped.isEmpty() || clipped.width() < minimumSelectionSide || clipped.height() < minimumSelectionSide)
        return std::nullopt;
    return clipped;
}

QSize selectionPixelSize(const QSizeF& size, double scale)
{
    return QSize(std::max(1L, std::lround(scale * size.width())), std::max(1L, std::lround(scale * size.height())));
}

QRect selectionDeviceRect(const QRectF& rect, double scale, const QRect& displayDeviceRect)
{
    // Origin and size are rounded separately, so their sum can pass the display's edge by a pixel;
    // the intersection cuts that off.
    const QPoint origin(int(std::lround(scale * rect.x())), int(std::lround(scale * rect.y())));
    return QRect(displayDeviceRect.topLeft() + origin, selectionPixelSize(rect.size(), scale)).intersected(displayDeviceRect);
}

qsizetype fullScreenDisplayIndex(const QList<quint32>& displayIDs, quint32 pointerDisplayID, quint32 mainDisplayID)
{
    if (displayIDs.isEmpty())
        return -1;
    if (const qsizetype underPointer = displayIDs.indexOf(pointerDisplayID); underPointer >= 0)
        return underPointer;
    if (const qsizetype main = displayIDs.indexOf(mainDisplayID); main >= 0)
        return main;
    return 0;
}

qsizetype selectionDisplayIndex(const QList<quint32>& displayIDs, quint32 selectionDisplayID)
{
    if (displayIDs.isEmpty())
        return -1;
    // indexOf() gives -1 for an unlisted display, which max() turns into index 0.
    return std::max<qsizetype>(0, displayIDs.indexOf(selectionDisplayID));
}

} // namespace CaptureGeometry
