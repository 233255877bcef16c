#include "screenshot/capture/CaptureToastPanel.h"

#include "platform/FloatingPanelSystem.h"
#include "screenshot/capture/CaptureToastView.h"

CaptureToastPanel::CaptureToastPanel(FloatingPanelSystem& windowSystem)
    : StudioToastPanel(windowSystem)
    , windowSystem_(windowSystem)
{
    setObjectName(QStringLiteral("CaptureToastPanel"));
}

CaptureToastPanel::~CaptureToastPanel() = default;

void CaptureToastPanel::setCard(CaptureToastView* view)
{
    if (card_ == view)
        return;
    if (card_) {
        card_->hide();
        card_->deleteLater();
    }
    card_ = view;
    if (card_) {
        card_->setParent(this);
        card_->setGeometry(rect());
        card_->show();
    }
    updateCardShape();
}

void CaptureToastPanel::present()
{
    orderFront();
    // The Studio toast's own shape knows only its own card; this one's is set after it.
    updateCardShape();
}

void CaptureToastPanel::resizeEvent(QResizeEvent* event)
{
    StudioToastPanel::resizeEvent(event);
    if (card_)
        card_->setGeometry(rect());
    updateCardShape();
}

void CaptureToastPanel::updateCardShape()
{
    if (card_ && !windowSystem_.composites())
        setMask(card_->cardRegion());
    else
        clearMask();
}
