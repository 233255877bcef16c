#include "screenshot/capture/ScreenshotShortcutController.h"

#include "platform/SettingsStore.h"
#include "services/hotkeys/GlobalHotKey.h"

#include <QFuture>

// Placeholder bodies until the controller lands.
const QList<ScreenshotShortcutController::Action>& ScreenshotShortcutController::allActions()
{
    static const QList<Action> all{Action::allInOne,          Action::captureArea,   Action::capturePreviousArea,
                                   Action::scrollingCapture,  Action::captureWindow, Action::captureFullScreen,
                                   Action::captureText,       Action::pinArea,       Action::toggleDesktopIcons};
    return all;
}
QString ScreenshotShortcutController::toString(Action) { return {}; }
std::optional<ScreenshotShortcutController::Action> ScreenshotShortcutController::fromString(const QString&)
{
    return std::nullopt;
}
QString ScreenshotShortcutController::title(Action) { return {}; }
KeyCombo ScreenshotShortcutController::defaultCombo(Action) { return {}; }

ScreenshotShortcutController::ScreenshotShortcutController(SettingsStore& defaults, QObject* parent)
    : QObject(parent), defaults_(defaults)
{
}
ScreenshotShortcutController::~ScreenshotShortcutController() = default;

ScreenshotShortcutController& ScreenshotShortcutController::shared()
{
    static auto* controller = new ScreenshotShortcutController(SettingsStore::shared());
    return *controller;
}

std::optional<KeyCombo> ScreenshotShortcutController::combo(Action) const { return std::nullopt; }
void ScreenshotShortcutController::setCombo(const std::optional<KeyCombo>&, Action) {}
void ScreenshotShortcutController::restoreDefaults() {}
void ScreenshotShortcutController::start() {}
QFuture<void> ScreenshotShortcutController::perform(Action, bool, CaptureTimerDelay)
{
    return QtFuture::makeReadyFuture();
}
void ScreenshotShortcutController::deliverCapture(const QImage&, const QString&, bool) {}
void ScreenshotShortcutController::saveCaptureAsPNG(const QImage&) {}
void ScreenshotShortcutController::pinCapture(const QImage&) {}
void ScreenshotShortcutController::openCaptureInStudio(const QImage&) {}
void ScreenshotShortcutController::takePendingCapturedImage() {}
void ScreenshotShortcutController::loadShortcuts() {}
void ScreenshotShortcutController::saveShortcuts() {}
void ScreenshotShortcutController::registerHotKeys() {}
void ScreenshotShortcutController::handleHotKey(Action) {}
