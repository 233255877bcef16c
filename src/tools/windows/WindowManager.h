#pragma once

#include "platform/Workspace.h"
#include "tools/windows/ManagedWindow.h"
#include "tools/windows/AppWindowMemoryStore.h"
#include "tools/windows/DockDoubleClick.h"
#include "tools/windows/EasyMoveResizeController.h"
#include "tools/windows/RestoreMemory.h"
#include "tools/windows/WindowActionCycle.h"
#include "tools/windows/WindowDragSnapController.h"
#include "tools/windows/WindowHotKeys.h"
#include "tools/windows/WindowManagerPreferences.h"
#include "ui/toast/StudioToastController.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class GlobalHotKeyRegistry;
class SettingsStore;

// The window manager's long-lived service: the previously active
// application, the fraction cycle and the restore memory, the placement of
// another program's window on request, and the remembered places. Its
// switches and its hot keys are parts of their own, which the tool page
// observes. GUI thread only.
class WindowManager : public QObject {
    Q_OBJECT
public:
    // One toast of the manager: texts already translated, in the manager's theme.
    struct Toast {
        QString title;
        QString subtitle;
        QString symbol;
        StudioToastOptions options;
    };

    // What the manager calls outside itself; tests replace the clock, the
    // trust test and the toasts.
    struct Environment {
        // Seconds, increasing.
        std::function<double()> clock;
        std::function<bool()> isTrusted;
        std::function<void(const Toast&)> showToast;
        // The drag-to-edge snapping's own; empty, it never starts.
        WindowDragSnapController::Environment dragSnap;
        // The easy move and resize's own; without a grab maker it never takes a press.
        EasyMoveResizeController::Environment easyMove;
        // The taskbar double click's own.
        DockDoubleClickController::Environment dockDoubleClick;
        static Environment system();
    };

    WindowManager(SettingsStore& settings, GlobalHotKeyRegistry& hotKeys, Workspace& workspace,
                  Environment environment = Environment::system(), QObject* parent = nullptr);
    ~WindowManager() override;

    static WindowManager& shared();

    // Once at launch: registers the hot keys and starts the drag snapping as set.
    void start();

    // From a hot key (fromToolPage false) the frontmost application's window,
    // from the tool page the previous application's; only the tool page
    // hears about failures.
    void perform(WindowAction action, bool fromToolPage);
    // What each window hot key runs: perform(action, false), queued.
    void handleHotKey(WindowAction action);
    void openAccessibilitySettings();
    // Places a window let go in a snap zone: the frame before the drag is
    // remembered for restore, and the target written again shortly after
    // when the window drifted from it.
    void applySnap(const ManagedWindow& window, std::optional<qint32> pid, WindowAction action, const QRectF& startFrame,
                   const QRectF& targetFrame);
    // Writes frame again when the window ended more than 6 px from it.
    void reapplyFrameIfDrifted(const ManagedWindow& window, const QRectF& frame);
    WindowDragSnapController& dragSnapController() { return *dragSnapController_; }
    EasyMoveResizeController& easyMoveResizeController() { return *easyMoveResizeController_; }
    DockDoubleClickController& dockDoubleClickController() { return *dockDoubleClickController_; }
    // Copies the easy move settings into its controller and lets it take or
    // give back the presses.
    void syncEasyMoveResize();
    // This program became active: a grant given meanwhile takes effect.
    void appDidBecomeActive();
    // After a change of the remembered places: the taskbar double click
    // follows whether any rule is left.
    void refreshRememberedState();
    // Manual placement wins over automatic placement of the same process.
    void dropPendingPlacement(qint32 pid);

    // The switches; the manager follows each change (hot keys, snapping,
    // easy move, the taskbar double click).
    WindowManagerPreferences& preferences() { return preferences_; }
    const WindowManagerPreferences& preferences() const { return preferences_; }
    // The keyboard commands: what each hot key runs is handleHotKey.
    WindowHotKeys& hotKeys() { return hotKeys_; }
    const WindowHotKeys& hotKeys() const { return hotKeys_; }

    std::optional<qint32> previousAppPID() const { return previousAppPID_; }
    std::optional<QString> previousAppName() const { return previousAppName_; }
    const std::optional<WindowActionCycle>& lastCycle() const { return lastCycle_; }

    // Remembered places; the changed signals follow every edit.
    const QList<AppWindowRule>& rememberedRules() const { return memoryStore_.rules(); }
    const QList<IgnoredWindowMemoryApp>& mutedPromptApps() const { return memoryStore_.mutedApps(); }
    // The tool page's edits of the store.
    void removeRememberedRule(const QString& ruleID);
    void unmutePromptApp(const QString& bundleID);

    // The remember prompt after a placement by an action or a snap.
    void considerRememberPrompt(qint32 pid, WindowAction action, std::optional<int> fractionIndex,
                                const QRectF& targetFrame);
    struct PromptContent {
        AppWindowRule rule;
        QString title;
        QString subtitle;
        QString symbol;
        QString buttonTitle;
        double duration = 5;
        QString actionTitle;
    };
    static std::optional<PromptContent> promptContent(const WindowMemoryPromptDecision& decision,
                                                      const QString& actionTitle);
    void acceptPrompt(const PromptContent& content, QScreen* screen);
    void muteFromPrompt(const PromptContent& content);

    // Automatic placement: a few tries until the application's window is there,
    // then twice more for programs that move their window after opening it.
    void scheduleAutoApply(qint32 pid, const QString& bundleID);
    // True when the rule gave a place, whether or not the window had to move.
    bool applyRule(const AppWindowRule& rule, qint32 pid);
    void openAndApplyRule(const AppWindowRule& rule, bool userInitiated);
    void applyAllSavedLayouts();
    void updateRuleAction(const QString& ruleID, WindowAction action);
    void applyEditedRuleToRunningApps(const AppWindowRule& rule);
    // What a double click on an application's taskbar button asks for.
    void handleDockDoubleClick(const QString& bundleID, const std::optional<QString>& appName);
    void seedWindowlessRulePIDs();
    // Whether the taskbar button's double click should place windows: automatic
    // placement on and at least one rule.
    bool dockDoubleClickEnabled() const
    {
        return preferences_.autoRestoreAppPositionsEnabled() && !memoryStore_.rules().isEmpty();
    }
    bool hasPendingAutoApply(qint32 pid) const { return pendingAutoApplyTasks_.contains(pid); }
    const QSet<qint32>& windowlessRulePIDs() const { return windowlessRulePIDs_; }
    const QSet<qint32>& pendingRuleUpdatePIDs() const { return pendingRuleUpdatePIDs_; }

    // The workspace's notices.
    void appDidActivate(qint32 pid);
    void appDidLaunch(qint32 pid);
    void appDidDeactivate(qint32 pid);
    void appDidTerminate(qint32 pid);

Q_SIGNALS:
    void previousAppNameChanged();
    void rememberedRulesChanged();
    void mutedPromptAppsChanged();

private:
    void showFailure(bool fromToolPage, const QString& title, const QString& subtitle, double duration);
    void showPermissionToast();
    void show(const QString& title, const QString& subtitle, const QString& symbol, double duration,
              QScreen* screen = nullptr);
    void autoApplyStep(qint32 pid, quint64 token);
    void finishAutoApply(qint32 pid, quint64 token);
    // A launched process looked at, and again later while it is not yet an
    // eligible application: `attempt` counts the looks before this one.
    void checkLaunched(qint32 pid, int attempt);
    static qint32 ownPID();
    // Regular, running, not ours, with an identifier.
    bool isEligible(const WorkspaceApplication& app) const;
    QList<WorkspaceApplication> eligibleApplications(const std::optional<QString>& bundleID = std::nullopt);
    bool isEligibleRunning(qint32 pid);
    bool isMultiDisplay() const;
    bool isOwnBundleID(const std::optional<QString>& bundleID) const;
    // Saves the rule and announces what changed.
    void upsertRule(const AppWindowRule& rule);
    void restore(const ManagedWindow& window, const QRectF& current, const QList<QRectF>& screens, bool fromToolPage);
    void applyDragSnapSetting();

    Workspace& workspace_;
    Environment env_;
    WindowManagerPreferences preferences_;
    WindowHotKeys hotKeys_;

    std::optional<QString> previousAppName_;
    std::optional<qint32> previousAppPID_;
    RestoreMemory<ManagedWindow> restoreMemory_{40};
    std::optional<WindowActionCycle> lastCycle_;
    std::optional<qint32> activePID_;
    std::unique_ptr<WindowDragSnapController> dragSnapController_;
    std::unique_ptr<DockDoubleClickController> dockDoubleClickController_;
    std::unique_ptr<EasyMoveResizeController> easyMoveResizeController_;
    AppWindowMemoryStore memoryStore_;
    struct AutoApplyTask {
        quint64 token = 0;
        QString bundleID;
        int attempt = 0;
        // -1 until the first success, then the index of the re-application
        // last scheduled.
        int reapplied = -1;
    };
    QHash<qint32, AutoApplyTask> pendingAutoApplyTasks_;
    quint64 nextAutoApplyToken_ = 0;
    // The launches looked at again later, by the token of their newest notice.
    QHash<qint32, quint64> launchChecks_;
    quint64 nextLaunchCheckToken_ = 0;
    QSet<qint32> windowlessRulePIDs_;
    QSet<qint32> pendingRuleUpdatePIDs_;
};
