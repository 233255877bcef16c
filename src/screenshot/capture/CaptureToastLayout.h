#pragma once

#include <QRect>
#include <QSize>

// The numbers of the capture toast: its sizes, its place and its times. Pure
// functions, so the rules can be held in tables.
namespace CaptureToastLayout {

constexpr QSize actionCardMinimum{388, 98};
constexpr QSize textCardMinimum{348, 84};
constexpr int edgeInset = 20;
constexpr int thumbnailPixels = 160;
// Images with a longer side up to this are thumbnailed at once, larger ones on a worker.
constexpr int immediateThumbnailLimit = 400;
constexpr double displaySeconds = 4.5;
constexpr double afterHoverSeconds = 2.0;
// The visible area used when there is no screen.
constexpr QRect noScreenFrame{0, 0, 1280, 800};

// 388 × 98 with Save PNG or Pin offered, else 348 × 84.
QSize minimumSize(bool offersActions);
// At least the minimum width and the content's, but never wider than the
// visible area less 40 (or 300, whichever is more).
int panelWidth(int minimumWidth, double fittingWidth, const QRect& visibleFrame);
int panelHeight(int minimumHeight, double fittingHeight);
// 20 px in from the bottom-right corner of the visible area.
QRect panelFrame(const QRect& visibleFrame, const QSize& size);
bool thumbnailsAtOnce(const QSize& imageSize);

} // namespace CaptureToastLayout
