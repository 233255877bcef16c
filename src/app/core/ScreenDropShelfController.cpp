#include "app/core/ScreenDropShelfController.h"

ScreenDropShelfController::ScreenDropShelfController(QObject* parent) : QObject(parent) {}

ScreenDropShelfController& ScreenDropShelfController::shared()
{
    static auto* controller = new ScreenDropShelfController;
    return *controller;
}

// The shelf has no stage to show yet, so a drag passes it by.
void ScreenDropShelfController::presentForDraggedFiles(const QList<QUrl>&) {}
