#include "screenshot/capture/PinnedScreenshotPanel.h"

PinnedScreenshotPanel::PinnedScreenshotPanel(QWidget* parent) : QWidget(parent) {}
