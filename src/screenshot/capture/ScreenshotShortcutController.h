#pragma once

#include "screenshot/capture/CaptureTimerDelay.h"
#include "services/hotkeys/ActionHotKeys.h"
#include "services/hotkeys/KeyCombo.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class AllInOneCaptureHUDController;
class AppNavigation;
class CaptureHistoryStore;
class DesktopIconHider;
class JobEngine;
class MemoryPurgeCenter;
class PinnedScreenshotManager;
class SettingsStore;
class StudioToastController;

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

    static inline const QString shortcutsKey = QStringLiteral("screenshot.shortcuts.v1");
    static inline const QString purgeHandlerName = QStringLiteral("screenshotShortcutPending");

    using HotKeyFactory =
        std::function<std::unique_ptr<GlobalHotKey>(int keyCode, int modifiers, std::function<void()> handler)>;
    // CaptureToastController::show: image, title, subtitle, Save PNG, Pin, tap.
    using CaptureToastPresenter =
        std::function<void(const QImage& image, const QString& title, const QString& subtitle,
                           std::function<void()> onSavePNG, std::function<void()> onPin, std::function<void()> onTap)>;

    // What the controller works with; an empty member stands for the process-wide one.
    struct Services {
        HotKeyFactory makeHotKey;
        MemoryPurgeCenter* purgeCenter = nullptr;
        AppNavigation* navigation = nullptr;
        JobEngine* jobEngine = nullptr;
        StudioToastController* studioToasts = nullptr;
        CaptureToastPresenter showCaptureToast;
        // The time a saved capture is named after.
        std::function<QDateTime()> clock;
        CaptureHistoryStore* history = nullptr;
        PinnedScreenshotManager* pins = nullptr;
        DesktopIconHider* desktopIcons = nullptr;
        AllInOneCaptureHUDController* captureHUD = nullptr;
    };

    explicit ScreenshotShortcutController(SettingsStore& defaults, QObject* parent = nullptr);
    ScreenshotShortcutController(SettingsStore& defaults, Services services, QObject* parent = nullptr);
    ~ScreenshotShortcutController() override;
    static ScreenshotShortcutController& shared();

    // Absent: the default; present and empty: cleared by the user.
    const QHash<Action, std::optional<KeyCombo>>& shortcuts() const { return shortcuts_; }
    const QSet<Action>& conflicts() const { return hotKeys_.conflicts(); }
    std::optional<KeyCombo> combo(Action action) const;
    void setCombo(const std::optional<KeyCombo>& combo, Action action);
    void restoreDefaults();
    // Whether the action's hot key is live now.
    bool hasHotKey(Action action) const { return hotKeys_.has(action); }

    // The start service: registers the hot keys once.
    void start();
    bool started() const { return started_; }

    // Runs one action; the future finishes when its road has ended.
    QFuture<void> perform(Action action, bool showToast, CaptureTimerDelay delay);
    // The text capture after its area was taken: the text on the clipboard and,
    // with showToast, the card that says what was found.
    QFuture<void> deliverRecognizedText(const QImage& image, bool showToast);

    // Clipboard, history, and the Studio or the capture toast. Returns at once.
    void deliverCapture(const QImage& image, const QString& source, bool showToast);
    // True while the Studio window shows the screenshot tool.
    bool studioShowsScreenshotTool() const;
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
    void setShortcuts(QHash<Action, std::optional<KeyCombo>> shortcuts);

    void handOver(const QImage& image);
    void showCaptureToast(const QImage& image, const QString& title, const QString& subtitle);
    void reportCopyFailure(const QImage& image, bool showToast, quint64 delivery);
    void showFailure(const QString& title, const QString& message);

    MemoryPurgeCenter& purgeCenter() const;
    AppNavigation& navigation() const;
    JobEngine& jobEngine() const;
    StudioToastController& studioToasts() const;
    CaptureHistoryStore& history() const;
    PinnedScreenshotManager& pins() const;
    DesktopIconHider& desktopIcons() const;
    AllInOneCaptureHUDController& captureHUD() const;

    SettingsStore& defaults_;
    Services services_;
    QHash<Action, std::optional<KeyCombo>> shortcuts_;
    QImage pendingCapturedImage_;
    QUuid pendingCaptureID_ = QUuid::createUuid();
    ActionHotKeys<Action> hotKeys_;
    bool started_ = false;
    // Counts deliveries, so a late copy failure knows whether its toast is still the latest.
    quint64 deliveries_ = 0;
};

inline size_t qHash(ScreenshotShortcutController::Action action, size_t seed = 0)
{
    return qHash(int(action), seed);
}
