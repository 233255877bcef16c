/*
 * Works out the toast's size and place from plain numbers, without touching a window or a screen.
 */
#include "screenshot/capture/CaptureToastLayout.h"

#include <algorithm>
#include <cmath>

namespace CaptureToastLayout {

QSize minimumSize(bool offersActions) { return offersActions ? actionCardMinimum : textCardMinimum; }

int panelWidth(int minimumWidth, double fittingWidth, const QRect& visibleFrame)
{
    const int wanted = std::max(minimumWidth, int(std::ceil(fittingWidth)));
    // A content width of 500.2 becomes 501 on a 1280 wide area; on a 320 wide one the cap is
    // max(280, 300), so 300.
    return std::min(wanted, std::max(visibleFrame.width() - 2 * edgeInset, 300));
}

int panelHeight(int minimumHeight, double fittingHeight)
{
    return std::max(minimumHeight, int(std::ceil(fittingHeight)));
}

QRect panelFrame(const QRect& visibleFrame, const QSize& size)
{
    // Uses x plus width because QRect::right() is one less; 1280 − 388 − 20 puts the card at 872.
    const int x = visibleFrame.x() + visibleFrame.width() - size.width() - edgeInset;
    const int y = visibleFrame.y() + visibleFrame.height() - size.height() - edgeInset;
    return {QPoint(x, y), size};
}

bool thumbnailsAtOnce(const QSize& imageSize)
{
    return std::max(imageSize.width(), imageSize.height()) <= immediateThumbnailLimit;
}

} // namespace CaptureToastLayout
