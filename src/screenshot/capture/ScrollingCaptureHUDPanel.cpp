#include "screenshot/capture/ScrollingCaptureHUDPanel.h"

ScrollingCaptureHUDPanel::ScrollingCaptureHUDPanel(ScrollingCaptureSessionController& controller, const QRect& frame)
    : controller_(controller)
{
    setGeometry(frame);
}

ScrollingCaptureHUDPanel::~ScrollingCaptureHUDPanel() = default;
