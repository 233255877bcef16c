/*
 * Keeps at most one border window around the captured area. Showing converts the display-local
 * rectangle to screen coordinates and builds a fresh view; hiding gives that view up to Qt's event
 * loop.
 */
#include "screenshot/capture/ScrollingAreaBorderController.h"

#include "platform/FloatingPanelSystem.h"
#include "screenshot/capture/ScreenshotShortcutController.h"
#include "screenshot/capture/ScrollingAreaBorderView.h"
#include "screenshot/capture/ScrollingCaptureGeometry.h"
#include "services/theme/ToolTheme.h"

// The owned system must be initialised before the reference that is bound to it, which the member
// declaration order ensures.
ScrollingAreaBorderController::ScrollingAreaBorderController()
    : ownWindowSystem_(FloatingPanelSystem::create())
    , windowSystem_(*ownWindowSystem_)
{
}

ScrollingAreaBorderController::ScrollingAreaBorderController(FloatingPanelSystem& windowSystem)
    : windowSystem_(windowSystem)
{
}

ScrollingAreaBorderController::~ScrollingAreaBorderController() = default;

QWidget* ScrollingAreaBorderController::panel() const { return panel_.get(); }

void ScrollingAreaBorderController::show(quint32 displayID, const QRectF& sourceRect)
{
    // Runs before the screen lookup, so an old border disappears even when no new one can be
    // placed.
    hide();
    const std::optional<QRectF> area = ScrollingCaptureGeometry::areaFrameOnScreen(displayID, sourceRect);
    if (!area)
        return;
    panel_ = std::make_unique<ScrollingAreaBorderView>(ToolTheme::forKey(ToolThemeKey::screenshot));
    panel_->showAround(*area, windowSystem_);
}

void ScrollingAreaBorderController::hide()
{
    if (!panel_)
        return;
    panel_->hide();
    // A hide from inside one of the panel's own events must not delete it under Qt's feet.
    panel_.release()->deleteLater();
}
