#pragma once

#include "services/system/BatteryAlerts.h"
#include "services/system/BatteryDataProvider.h"
#include "services/system/PowerSourceChangeSource.h"
#include "services/purge/PurgeLevel.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class LocalizationCenter;
class MemoryPurgeCenter;
class SettingsStore;
class StudioToastController;
class ThemeManager;

// The latest reading of the internal battery, the user's three battery
// alerts, and the messages they raise. Readings are taken when a view asks
// and, while an alert or keep-awake needs them, on power-source changes.
// Lives on the GUI thread.
class BatteryMonitorController : public QObject {
    Q_OBJECT
public:
    using MediaClock = std::function<double()>;
    using DateClock = std::function<QDateTime()>;

    struct Services {
        SettingsStore& defaults;
        BatteryDataProvider& provider;
        StudioToastController& toasts;
        LocalizationCenter& l10n;
        ThemeManager& theme;
        MemoryPurgeCenter& purgeCenter;
        // None: the kernel's uevents and a look every 60 s.
        PowerSourceChangeSourceFactory changeSource = {};
        // Monotonic seconds; none takes the steady clock.
        MediaClock clock = {};
        DateClock now = {};
    };

    static constexpr double refreshThrottle = 0.5;
    static inline const QString chargeAlertEnabledKey = QStringLiteral("brimora.battery.chargeAlertEnabled");
    static inline const QString chargeAlertThresholdKey = QStringLiteral("brimora.battery.chargeAlertThreshold");
    static inline const QString highTempAlertEnabledKey = QStringLiteral("brimora.battery.highTempAlertEnabled");
    static inline const QString highTempThresholdKey = QStringLiteral("brimora.battery.highTempThreshold");
    static inline const QString lowBatteryAlertEnabledKey = QStringLiteral("brimora.battery.lowBatteryAlertEnabled");
    static inline const QString lowBatteryThresholdKey = QStringLiteral("brimora.battery.lowBatteryThreshold");

    // hasBattery none: asked from the provider. registerLifecycle: the purge
    // handler "batteryMonitor", and permission to observe the power source.
    BatteryMonitorController(Services services, std::optional<bool> hasBattery, bool registerLifecycle,
                             QObject* parent = nullptr);
    ~BatteryMonitorController() override;
    static BatteryMonitorController& shared();

    bool hasBattery() const { return hasBattery_; }
    const std::optional<BatterySnapshot>& snapshot() const { return snapshot_; }

    bool chargeAlertEnabled() const { return settings_.chargeAlertEnabled; }
    int chargeAlertThreshold() const { return settings_.chargeAlertThreshold; }
    bool highTempAlertEnabled() const { return settings_.highTempAlertEnabled; }
    int highTempThreshold() const { return settings_.highTempThreshold; }
    bool lowBatteryAlertEnabled() const { return settings_.lowBatteryAlertEnabled; }
    int lowBatteryThreshold() const { return settings_.lowBatteryThreshold; }
    // Each stores the value at once; the switches also update the observer.
    void setChargeAlertEnabled(bool enabled);
    void setChargeAlertThreshold(int percent);
    void setHighTempAlertEnabled(bool enabled);
    void setHighTempThreshold(int celsius);
    void setLowBatteryAlertEnabled(bool enabled);
    void setLowBatteryThreshold(int percent);

    BatteryAlertSettings alertSettings() const { return settings_; }
    bool anyAlertEnabled() const;

    void start();
    void stop();
    bool isStarted() const { return isStarted_; }
    void updatePowerSourceObserver();
    // The observer in place while wanted.
    PowerSourceChangeSource* changeSource() const { return changeSource_.get(); }

    void refresh(bool evaluateAlerts, bool force);
    void handlePowerSourceChange();
    void postAlerts(const QList<BatteryAlertKind>& kinds, const BatterySnapshot& snapshot);
    void showStatusToast();
    void handleMemoryPurge(const PurgeLevel& level);

    // Keep-awake sets these: it needs power-source news, and every new reading.
    bool externalPowerObserverNeeded() const { return externalPowerObserverNeeded_; }
    void setExternalPowerObserverNeeded(bool needed) { externalPowerObserverNeeded_ = needed; }
    std::function<void(const BatterySnapshot&)> onPowerSourceSnapshot;

    double lastRefreshAt() const { return lastRefreshAt_; }
    // 0 lets the next refresh through the throttle.
    void setLastRefreshAt(double time) { lastRefreshAt_ = time; }
    const BatteryAlertTracker& alertTracker() const { return alertTracker_; }

Q_SIGNALS:
    void snapshotChanged();
    void alertSettingsChanged();

private:
    std::optional<BatterySnapshot> readLocked();
    void publish(std::optional<BatterySnapshot> snapshot);
    void pollPowerSource();
    void settingChanged(bool switchChanged);

    Services services_;
    MediaClock clock_;
    DateClock now_;
    bool hasBattery_ = false;
    std::optional<BatterySnapshot> snapshot_;
    BatteryAlertSettings settings_;
    bool registerLifecycle_ = false;
    bool isStarted_ = false;
    std::unique_ptr<PowerSourceChangeSource> changeSource_;
    BatteryAlertTracker alertTracker_;
    bool externalPowerObserverNeeded_ = false;
    double lastRefreshAt_ = 0;
    // What the last look of the 60 s poll saw.
    std::optional<BatterySnapshot> lastPolled_;
};
