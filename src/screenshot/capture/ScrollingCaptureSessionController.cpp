#include "screenshot/capture/ScrollingCaptureSessionController.h"

#include "screenshot/capture/ScrollingCaptureHUDPanel.h"

ScrollingCaptureSessionController::ScrollingCaptureSessionController(QObject* parent)
    : QObject(parent)
{
}

ScrollingCaptureSessionController::~ScrollingCaptureSessionController() = default;

ScrollingCaptureSessionController& ScrollingCaptureSessionController::shared()
{
    static auto* controller = new ScrollingCaptureSessionController;
    return *controller;
}

QFuture<void> ScrollingCaptureSessionController::startScrollingCapture(bool, Completion)
{
    return QtFuture::makeReadyFuture();
}

void ScrollingCaptureSessionController::finish() {}
void ScrollingCaptureSessionController::cancel() {}
void ScrollingCaptureSessionController::toggleAutoScroll() {}

ScrollingCaptureHUDPanel* ScrollingCaptureSessionController::hudPanel() const { return hudPanel_.get(); }
