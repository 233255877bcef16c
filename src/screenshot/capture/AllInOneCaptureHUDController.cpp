#include "screenshot/capture/AllInOneCaptureHUDController.h"

#include <QWidget>

AllInOneCaptureHUDController::AllInOneCaptureHUDController(QObject* parent) : QObject(parent) {}
AllInOneCaptureHUDController::~AllInOneCaptureHUDController() = default;

AllInOneCaptureHUDController& AllInOneCaptureHUDController::shared()
{
    static auto* controller = new AllInOneCaptureHUDController;
    return *controller;
}

void AllInOneCaptureHUDController::toggle() {}
void AllInOneCaptureHUDController::show() {}
void AllInOneCaptureHUDController::hide() {}
void AllInOneCaptureHUDController::setTimerDelay(CaptureTimerDelay delay) { timerDelay_ = delay; }
