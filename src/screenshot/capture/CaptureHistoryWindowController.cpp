#include "screenshot/capture/CaptureHistoryWindowController.h"

#include <QWidget>

CaptureHistoryWindowController::CaptureHistoryWindowController(QObject* parent) : QObject(parent) {}
CaptureHistoryWindowController::~CaptureHistoryWindowController() = default;

CaptureHistoryWindowController& CaptureHistoryWindowController::shared()
{
    static auto* controller = new CaptureHistoryWindowController;
    return *controller;
}

void CaptureHistoryWindowController::show() {}
void CaptureHistoryWindowController::close() {}
void CaptureHistoryWindowController::openInEditor(const QImage&) {}
