#include "screenshot/capture/CaptureToastPanel.h"

#include "platform/FloatingPanelSystem.h"
#include "screenshot/capture/CaptureToastView.h"

CaptureToastPanel::CaptureToastPanel(FloatingPanelSystem& windowSystem)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , windowSystem_(windowSystem)
{
    setObjectName(QStringLiteral("CaptureToastPanel"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11NetWmWindowTypeNotification);
    setFocusPolicy(Qt::NoFocus);
    // The hints must be on the window before it is first mapped.
    winId();
    windowSystem_.prepare(windowHandle());
}

CaptureToastPanel::~CaptureToastPanel() = default;

void CaptureToastPanel::setContentView(CaptureToastView* view)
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
    updateShape();
}

void CaptureToastPanel::orderFront()
{
    updateShape();
    if (isVisible())
        raise();
    else
        show();
}

void CaptureToastPanel::orderOut() { hide(); }

void CaptureToastPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (view_)
        view_->setGeometry(rect());
    updateShape();
}

void CaptureToastPanel::updateShape()
{
    if (view_ && !windowSystem_.composites())
        setMask(view_->cardRegion());
    else
        clearMask();
}
