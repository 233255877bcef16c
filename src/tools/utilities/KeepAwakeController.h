#pragma once

#include "tools/utilities/KeepAwakeDuration.h"
#include "tools/utilities/UtilityShortcut.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class BatteryDataProvider;
class BatteryMonitorController;
class GlobalHotKeyRegistry;
class KeepAwakeAssertionBackend;
class LocalizationCenter;
class SettingsStore;
class SleepWakeWatch;
class StudioToastController;
class ThemeManager;
struct BatterySnapshot;

// Keeps the display from sleeping while the user is idle, for a chosen time or
// until turned off, with a countdown, a low-battery guard and a global
// shortcut. Lives on the GUI thread.
class KeepAwakeController : public QObject {
    Q_OBJECT
public:
    struct Services {
        StudioToastController& toasts;
        LocalizationCenter& l10n;
        ThemeManager& theme;
        BatteryMonitorController& batteryMonitor;
        BatteryDataProvider& batteryProvider;
        UtilityShortcut::HotKeyFactory makeHotKey = {};
        GlobalHotKeyRegistry* hotKeyRegistry = nullptr;
        // The current time; none takes the system clock.
        std::function<QDateTime()> now = {};
        // Milliseconds on a clock that never steps and counts sleep; none reads CLOCK_BOOTTIME.
        std::function<qint64()> steadyNow = {};
        // What reports waking from sleep; none watches logind.
        std::function<std::unique_ptr<SleepWakeWatch>()> makeWakeWatch = {};
    };

    static inline const QString durationKey = QStringLiteral("brimora.keepAwake.duration.v1");
    static inline const QString autoReleaseKey = QStringLiteral("brimora.keepAwake.autoReleaseLowBattery.v1");
    static inline const QString thresholdKey = QStringLiteral("brimora.keepAwake.lowBatteryThreshold.v1");
    static inline const QString shortcutPrefix = QStringLiteral("brimora.keepAwake");
    // Alt+Shift+K.
    static constexpr KeyCombo defaultShortcut{40, KeyCombo::shiftKey | KeyCombo::optionKey};
    static constexpr int minimumThreshold = 5;
    static constexpr int maximumThreshold = 50;
    static constexpr int defaultThreshold = 20;

    // registerSystemIntegrations false: no hot key, observers, timer, toasts or
    // low-battery guard; the assertion is still taken.
    KeepAwakeController(SettingsStore& defaults, std::unique_ptr<KeepAwakeAssertionBackend> backend,
                        bool registerSystemIntegrations, Services services, QObject* parent = nullptr);
    ~KeepAwakeController() override;
    static KeepAwakeController& shared();

    KeepAwakeDuration selectedDuration() const { return selectedDuration_; }
    void setSelectedDuration(KeepAwakeDuration duration);
    bool autoReleaseOnLowBattery() const { return autoReleaseOnLowBattery_; }
    void setAutoReleaseOnLowBattery(bool on);
    int lowBatteryThresholdPercent() const { return lowBatteryThresholdPercent_; }
    // Kept within 5…50.
    void setLowBatteryThresholdPercent(int percent);

    std::optional<KeyCombo> shortcut() const { return shortcut_.shortcut(); }
    void setShortcut(std::optional<KeyCombo> combo) { shortcut_.setShortcut(combo); }
    bool shortcutConflict() const { return shortcut_.conflict(); }
    UtilityShortcut& globalShortcut() { return shortcut_; }
    void restoreDefaultShortcut() { shortcut_.restoreDefaultShortcut(); }

    bool isActive() const { return isActive_; }
    KeepAwakeDuration activeDuration() const { return activeDuration_; }
    std::optional<QDateTime> endDate() const { return endDate_; }
    std::optional<int> remainingSeconds() const { return remainingSeconds_; }
    std::optional<KeepAwakeReleaseReason> lastReleaseReason() const { return lastReleaseReason_; }
    bool registersSystemIntegrations() const { return registerSystemIntegrations_; }
    bool isStarted() const { return started_; }
    bool hasCountdown() const { return countdown_.isActive(); }
    SleepWakeWatch* wakeWatch() const { return wakeWatch_.get(); }

    void start();
    void stop();
    void toggle(bool notify);
    bool activate(KeepAwakeDuration duration, const QDateTime& from, bool notify);
    void deactivate(KeepAwakeReleaseReason reason, bool notify);
    // Ends a timed hold whose time is up, else publishes what is left and re-arms.
    void tick();
    void handleWake();

    // Whole seconds left, rounded up and never below 0; none without an end.
    static std::optional<int> remainingSeconds(const std::optional<QDateTime>& until, const QDateTime& now);
    static int clampedThreshold(int percent);
    // The controller's clock: what its end dates are counted from.
    QDateTime now() const;

Q_SIGNALS:
    void stateChanged();
    void settingsChanged();
    void shortcutChanged();

private:
    qint64 steadyNow() const;
    qint64 steadyRemainingMs() const { return steadyEnd_ - steadyNow(); }
    void armCountdown();
    void watchForWake();
    void setPowerObserverNeeded(bool needed);
    // The measured percentage when the battery runs below the threshold on its own.
    std::optional<int> lowBatteryPercent(const BatterySnapshot& snapshot) const;
    std::optional<int> readLowBatteryPercent() const;
    void showLowBatteryToast();
    void handlePowerSourceSnapshot(const BatterySnapshot& snapshot);

    SettingsStore& defaults_;
    std::unique_ptr<KeepAwakeAssertionBackend> backend_;
    const bool registerSystemIntegrations_;
    Services services_;
    KeepAwakeDuration selectedDuration_ = KeepAwakeDuration::minutes30;
    bool autoReleaseOnLowBattery_ = true;
    int lowBatteryThresholdPercent_ = defaultThreshold;
    UtilityShortcut shortcut_;
    bool isActive_ = false;
    KeepAwakeDuration activeDuration_ = KeepAwakeDuration::minutes30;
    std::optional<QDateTime> endDate_;
    // The end on the steady clock: a wall clock set back must not lengthen the hold.
    qint64 steadyEnd_ = 0;
    std::optional<int> remainingSeconds_;
    std::optional<KeepAwakeReleaseReason> lastReleaseReason_;
    std::unique_ptr<SleepWakeWatch> wakeWatch_;
    QTimer countdown_;
    bool started_ = false;
    bool batteryChained_ = false;
};
