#include "screenshot/capture/ScrollingAreaBorderController.h"

#include "platform/FloatingPanelSystem.h"
#include "platform/x11/X11DesktopPicture.h"
#include "screenshot/capture/ScreenshotShortcutController.h"
#include "screenshot/capture/ScrollingAreaBorderView.h"
#include "screenshot/capture/ScrollingCaptureGeometry.h"
#include "services/theme/ToolTheme.h"

#include <QWindow>

#include <cmath>

namespace {
// About two seconds; a window manager that does not frame at all is not waited on longer.
constexpr int maxFrameChecks = 100;
} // namespace

ScrollingAreaBorderController::ScrollingAreaBorderController()
    : ownWindowSystem_(FloatingPanelSystem::create())
    , windowSystem_(*ownWindowSystem_)
{
    watchFrames();
}

ScrollingAreaBorderController::ScrollingAreaBorderController(FloatingPanelSystem& windowSystem)
    : windowSystem_(windowSystem)
{
    watchFrames();
}

void ScrollingAreaBorderController::watchFrames()
{
    frameWatch_.setInterval(20);
    QObject::connect(&frameWatch_, &QTimer::timeout, &frameWatch_, [this] {
        if (!panel_ || X11DesktopPicture::letInputThroughFrame(panel_->windowHandle())
            || ++frameChecks_ >= maxFrameChecks)
            frameWatch_.stop();
    });
}

ScrollingAreaBorderController::~ScrollingAreaBorderController() = default;

QWidget* ScrollingAreaBorderController::panel() const { return panel_.get(); }

void ScrollingAreaBorderController::show(quint32 displayID, const QRectF& sourceRect)
{
    hide();
    const std::optional<QRectF> area = ScrollingCaptureGeometry::areaFrameOnScreen(displayID, sourceRect);
    if (!area)
        return;
    const double grow = ScrollingAreaBorderView::outset;
    const QRectF frame = area->adjusted(-grow, -grow, grow, grow);
    const QRect whole(QPoint(int(std::floor(frame.left())), int(std::floor(frame.top()))),
                      QPoint(int(std::ceil(frame.right())) - 1, int(std::ceil(frame.bottom())) - 1));

    panel_ = std::make_unique<ScrollingAreaBorderView>(
        ToolTheme::forToolID(ScreenshotShortcutController::screenshotToolID));
    panel_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
    panel_->setAttribute(Qt::WA_ShowWithoutActivating);
    panel_->setAttribute(Qt::WA_X11NetWmWindowTypeNotification);
    panel_->setGeometry(whole);
    // The hints must be on the window before it is first mapped.
    panel_->winId();
    windowSystem_.prepare(panel_->windowHandle());
    if (!windowSystem_.composites())
        panel_->setMask(ScrollingAreaBorderView::dashRegion(whole.size()));
    panel_->show();

    frameChecks_ = 0;
    frameWatch_.start();
}

void ScrollingAreaBorderController::hide()
{
    frameWatch_.stop();
    if (!panel_)
        return;
    panel_->hide();
    // A hide from inside one of the panel's own events must not delete it under Qt's feet.
    panel_.release()->deleteLater();
}
