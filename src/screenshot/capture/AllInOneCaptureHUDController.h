#pragma once

#include "platform/CaptureInputWatch.h"
#include "screenshot/capture/CaptureTimerDelay.h"
#include "screenshot/capture/ScreenshotShortcutController.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AllInOneCaptureHUDPanel;
class AllInOneCaptureHUDView;
class CaptureHistoryStore;
class DesktopIconHider;
class FloatingPanelSystem;
class GlobalInputMonitor;
class LocalizationCenter;
class MemoryPurgeCenter;
class StudioToastController;
class ThemeManager;
struct SavedCaptureArea;

// The floating bar that offers every capture action in one place. It shows at
// the bottom of the screen under the pointer without taking the focus, and goes
// when an action is chosen, on Escape (in any application) or on a click outside it.
class AllInOneCaptureHUDController : public QObject {
    Q_OBJECT
public:
    using Action = ScreenshotShortcutController::Action;
    static inline const QString purgeHandlerName = QStringLiteral("allInOneCaptureHUD");

    // What the bar works with; an empty member stands for the process-wide one.
    struct Services {
        ThemeManager* theme = nullptr;
        LocalizationCenter* l10n = nullptr;
        MemoryPurgeCenter* purgeCenter = nullptr;
        CaptureHistoryStore* history = nullptr;
        DesktopIconHider* desktopIcons = nullptr;
        StudioToastController* studioToasts = nullptr;
        // ScreenshotShortcutController::perform.
        std::function<void(Action, bool showToast, CaptureTimerDelay)> perform;
        std::function<std::optional<SavedCaptureArea>()> lastArea;
        std::function<void()> showHistory;
        // Pins the clipboard's image; done learns whether there was one.
        std::function<void(std::function<void(bool pinned)> done)> pinClipboardImage;
        std::function<void(const QString& toolID)> openTool;
        // Asks for an image file and opens it in the screenshot tool.
        std::function<void()> openImage;
        // Monotonic seconds.
        std::function<double()> clock;
        std::function<std::unique_ptr<GlobalInputMonitor>()> makeInputMonitor;
    };

    explicit AllInOneCaptureHUDController(QObject* parent = nullptr);
    explicit AllInOneCaptureHUDController(Services services, QObject* parent = nullptr);
    ~AllInOneCaptureHUDController() override;
    static AllInOneCaptureHUDController& shared();

    // Shows the bar when hidden, hides it when shown; a toggle within 0.15 s of
    // the last accepted one is ignored.
    void toggle();
    void show();
    void hide();

    bool isVisible() const { return visible_; }
    CaptureTimerDelay timerDelay() const { return timerDelay_; }
    void setTimerDelay(CaptureTimerDelay delay);
    QWidget* panel() const;
    AllInOneCaptureHUDView* view() const;
    // The key and click watchers that live while the bar shows.
    bool monitorsInstalled() const { return inputWatch_.isOn(); }

    // The bar's buttons.
    void capture(Action action);
    void openRecordTool();
    void openHistory();
    void pinClipboard();
    void openImageFile();
    void toggleDesktopIcons();

Q_SIGNALS:
    void visibleChanged(bool);
    void timerDelayChanged(CaptureTimerDelay);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void installMonitors();
    void removeMonitors();
    void ownApplicationClick(QPoint globalPosition);
    void otherApplicationClick(Qt::MouseButton button, QPoint globalPosition);
    void otherApplicationEscape();
    bool panelContains(QPoint globalPosition) const;
    QRect visibleFrameUnderPointer() const;
    double now() const;

    ThemeManager& theme() const;
    LocalizationCenter& l10n() const;
    MemoryPurgeCenter& purgeCenter() const;
    CaptureHistoryStore& history() const;
    DesktopIconHider& desktopIcons() const;
    StudioToastController& studioToasts() const;

    Services services_;
    CaptureTimerDelay timerDelay_ = CaptureTimerDelay::off;
    bool visible_ = false;
    QPointer<AllInOneCaptureHUDPanel> panel_;
    std::unique_ptr<FloatingPanelSystem> windowSystem_;
    CaptureInputWatch inputWatch_{this};
    double lastToggleTimestamp_ = 0;
    double lastShownTimestamp_ = 0;
};
