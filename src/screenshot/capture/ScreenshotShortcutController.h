#pragma once

#include "screenshot/capture/CaptureTimerDelay.h"
#include "services/hotkeys/KeyCombo.h"

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

class GlobalHotKey;
class SettingsStore;

// The one entry of every screenshot capture: the nine capture shortcuts, the
// dispatcher that runs an action, and the delivery of the image.
class ScreenshotShortcutController : public QObject {
    Q_OBJECT
public:
    // Declaration order is the order of registration and of the settings rows.
    enum class Action {
        allInOne,
        captureArea,
        capturePreviousArea,
        scrollingCapture,
        captureWindow,
        captureFullScreen,
        captureText,
        pinArea,
        toggleDesktopIcons,
    };
    static const QList<Action>& allActions();
    static QString toString(Action action);
    static std::optional<Action> fromString(const QString& rawValue);
    // The English title, looked up by the caller.
    static QString title(Action action);
    // Super+Shift (Carbon control+shift, 4608) with the action's key.
    static KeyCombo defaultCombo(Action action);

    explicit ScreenshotShortcutController(SettingsStore& defaults, QObject* parent = nullptr);
    ~ScreenshotShortcutController() override;
    static ScreenshotShortcutController& shared();

    // Absent: the default; present and empty: cleared by the user.
    const QHash<Action, std::optional<KeyCombo>>& shortcuts() const { return shortcuts_; }
    const QSet<Action>& conflicts() const { return conflicts_; }
    std::optional<KeyCombo> combo(Action action) const;
    void setCombo(const std::optional<KeyCombo>& combo, Action action);
    void restoreDefaults();

    // The start service: registers the hot keys once.
    void start();
    bool started() const { return started_; }

    // Runs one action; the future finishes when its road has ended.
    QFuture<void> perform(Action action, bool showToast, CaptureTimerDelay delay);

    // Clipboard, history, and the Studio or the capture toast. Returns at once.
    void deliverCapture(const QImage& image, const QString& source, bool showToast);
    // The capture toast's actions.
    void saveCaptureAsPNG(const QImage& image);
    void pinCapture(const QImage& image);
    void openCaptureInStudio(const QImage& image);

    // A capture handed to the screenshot tool and not yet taken.
    QImage pendingCapturedImage() const { return pendingCapturedImage_; }
    QUuid pendingCaptureID() const { return pendingCaptureID_; }
    void takePendingCapturedImage();

Q_SIGNALS:
    void shortcutsChanged();
    void conflictsChanged();
    void pendingCaptureChanged();

private:
    void loadShortcuts();
    void saveShortcuts();
    void registerHotKeys();
    void handleHotKey(Action action);

    SettingsStore& defaults_;
    QHash<Action, std::optional<KeyCombo>> shortcuts_;
    QSet<Action> conflicts_;
    QImage pendingCapturedImage_;
    QUuid pendingCaptureID_ = QUuid::createUuid();
    QHash<Action, std::shared_ptr<GlobalHotKey>> hotKeys_;
    bool started_ = false;
};

inline size_t qHash(ScreenshotShortcutController::Action action, size_t seed = 0)
{
    return qHash(int(action), seed);
}
