#include "screenshot/capture/AllInOneCaptureHUDPanel.h"

#include "platform/FloatingPanelSystem.h"
#include "screenshot/capture/AllInOneCaptureHUDView.h"

AllInOneCaptureHUDPanel::AllInOneCaptureHUDPanel(FloatingPanelSystem& windowSystem)
    : StudioToastPanel(windowSystem)
    , windowSystem_(windowSystem)
{
    setObjectName(QStringLiteral("AllInOneCaptureHUDPanel"));
}

AllInOneCaptureHUDPanel::~AllInOneCaptureHUDPanel() = default;

void AllInOneCaptureHUDPanel::setView(AllInOneCaptureHUDView* view)
{
    if (view_ == view)
        return;
    if (view_) {
        view_->hide();
        view_->deleteLater();
    }
    view_ = view;
    if (view_) {
        view_->setParent(this);
        view_->setGeometry(rect());
        view_->show();
    }
    updateBarShape();
}

void AllInOneCaptureHUDPanel::present()
{
    orderFront();
    // The toast's own shape knows only its own card; the bar's is set after it.
    updateBarShape();
}

void AllInOneCaptureHUDPanel::resizeEvent(QResizeEvent* event)
{
    StudioToastPanel::resizeEvent(event);
    if (view_)
        view_->setGeometry(rect());
    updateBarShape();
}

void AllInOneCaptureHUDPanel::updateBarShape()
{
    if (view_ && !windowSystem_.composites())
        setMask(view_->barRegion());
    else
        clearMask();
}
