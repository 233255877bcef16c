#include "screenshot/capture/CaptureToastController.h"

// Placeholder bodies until the capture toast lands.
CaptureToastController& CaptureToastController::shared()
{
    static auto* controller = new CaptureToastController;
    return *controller;
}

void CaptureToastController::show(const QImage&, const QString&, const QString&, Action, Action, Action) {}
void CaptureToastController::hide() {}
void CaptureToastController::hoverChanged(bool) {}
QWidget* CaptureToastController::panel() const { return nullptr; }
