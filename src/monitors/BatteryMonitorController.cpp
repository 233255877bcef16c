/*
 * Keeps the latest battery reading, tells listeners when it changes and shows toasts for the
 * charge, temperature and low-battery alerts. Readings come in two ways: refresh() when a caller
 * asks, and a power source observer whose signals lead to handlePowerSourceChange(). Both read the
 * shared provider under its lock and pass the reading through the one alert tracker. The observer
 * exists only while start() is in effect, a battery is present and an alert or outside need calls
 * for it, so whatever changes one of those conditions must call updatePowerSourceObserver()
 * afterwards.
 */
#include "monitors/BatteryMonitorController.h"

#include "platform/HostClock.h"
#include "platform/SettingsStore.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "services/theme/ThemeManager.h"
#include "ui/pages/StatusColors.h"
#include "ui/toast/StudioToastController.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Returns the stored number only if it is in the accepted list. With accepted values 80 and 90, a
// stored 85 or a missing key gives the fallback, while a stored 90 is kept.
int storedThreshold(const SettingsStore& defaults, const QString& key, const QList<int>& accepted, int fallback)
{
    const std::optional<int> stored = defaults.intValue(key);
    return stored && accepted.contains(*stored) ? *stored : fallback;
}

} // namespace

// The clocks read the member services_, since the parameter has already been moved from; services_
// must therefore be declared before them in the class.
BatteryMonitorController::BatteryMonitorController(Services services, std::optional<bool> hasBattery,
                                                   bool registerLifecycle, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      clock_(services_.clock ? services_.clock : MediaClock(hostSeconds)),
      now_(services_.now ? services_.now : DateClock([] { return QDateTime::currentDateTimeUtc(); })),
      registerLifecycle_(registerLifecycle)
{
    // Filled in before any observer can be made, because updatePowerSourceObserver() calls this
    // factory without checking it. Callers may pass their own source instead.
    if (!services_.changeSource)
        services_.changeSource = [] { return std::unique_ptr<PowerSourceChangeSource>(UeventPowerSourceChangeSource::create()); };
    // A given value skips the hardware lookup. Otherwise presence is resolved once here, and the
    // other methods in this file rely on that answer.
    if (hasBattery) {
        hasBattery_ = *hasBattery;
    } else {
        const std::lock_guard guard(services_.provider.lock);
        hasBattery_ = services_.provider.resolveBatteryService();
    }

    // The settings are loaded straight into settings_, not through the setters, so loading neither
    // writes to the store nor emits a signal.
    const SettingsStore& defaults = services_.defaults;
    const BatteryAlertSettings fallback;
    settings_.chargeAlertEnabled = defaults.boolValue(chargeAlertEnabledKey, fallback.chargeAlertEnabled);
    settings_.chargeAlertThreshold = storedThreshold(defaults, chargeAlertThresholdKey, BatteryThresholds::chargeAlert,
                                                     fallback.chargeAlertThreshold);
    settings_.highTempAlertEnabled = defaults.boolValue(highTempAlertEnabledKey, fallback.highTempAlertEnabled);
    settings_.highTempThreshold = storedThreshold(defaults, highTempThresholdKey, BatteryThresholds::highTemperature,
                                                  fallback.highTempThreshold);
    settings_.lowBatteryAlertEnabled = defaults.boolValue(lowBatteryAlertEnabledKey, fallback.lowBatteryAlertEnabled);
    settings_.lowBatteryThreshold = storedThreshold(defaults, lowBatteryThresholdKey, BatteryThresholds::lowBattery,
                                                    fallback.lowBatteryThreshold);

    // The purge centre may hold the handler longer than this object lives, so it captures a
    // QPointer, which turns null once the controller is destroyed.
    if (registerLifecycle)
        services_.purgeCenter.setHandler(QStringLiteral("batteryMonitor"),
                                         [self = QPointer(this)](const PurgeLevel& level) {
                                             if (self)
                                                 self->handleMemoryPurge(level);
                                         });
}

BatteryMonitorController::~BatteryMonitorController() = default;

BatteryMonitorController& BatteryMonitorController::shared()
{
    // Created on first use and owned by the application object, which deletes it. The first call
    // must come after the QCoreApplication exists, and the reference must not be used once that is
    // gone.
    static auto* controller = new BatteryMonitorController(
        {SettingsStore::shared(), BatteryDataProvider::shared(), StudioToastController::shared(),
         LocalizationCenter::shared(), ThemeManager::shared(), MemoryPurgeCenter::shared()},
        std::nullopt, true, QCoreApplication::instance());
    return *controller;
}

// Setters call this after updating settings_, because listeners and anyAlertEnabled() read the new
// value from there. A threshold does not decide whether the observer is needed, so only switches
// re-evaluate it.
void BatteryMonitorController::settingChanged(bool switchChanged)
{
    Q_EMIT alertSettingsChanged();
    if (switchChanged)
        updatePowerSourceObserver();
}

void BatteryMonitorController::setChargeAlertEnabled(bool enabled)
{
    settings_.chargeAlertEnabled = enabled;
    services_.defaults.setBool(chargeAlertEnabledKey, enabled);
    settingChanged(true);
}

void BatteryMonitorController::setChargeAlertThreshold(int percent)
{
    settings_.chargeAlertThreshold = percent;
    services_.defaults.setInt(chargeAlertThresholdKey, percent);
    settingChanged(false);
}

void BatteryMonitorController::setHighTempAlertEnabled(bool enabled)
{
    settings_.highTempAlertEnabled = enabled;
    services_.defaults.setBool(highTempAlertEnabledKey, enabled);
    settingChanged(true);
}

void BatteryMonitorController::setHighTempThreshold(int celsius)
{
    settings_.highTempThreshold = celsius;
    services_.defaults.setInt(highTempThresholdKey, celsius);
    settingChanged(false);
}

void BatteryMonitorController::setLowBatteryAlertEnabled(bool enabled)
{
    settings_.lowBatteryAlertEnabled = enabled;
    services_.defaults.setBool(lowBatteryAlertEnabledKey, enabled);
    settingChanged(true);
}

void BatteryMonitorController::setLowBatteryThreshold(int percent)
{
    settings_.lowBatteryThreshold = percent;
    services_.defaults.setInt(lowBatteryThresholdKey, percent);
    settingChanged(false);
}

bool BatteryMonitorController::anyAlertEnabled() const
{
    return settings_.chargeAlertEnabled || settings_.highTempAlertEnabled || settings_.lowBatteryAlertEnabled;
}

void BatteryMonitorController::start()
{
    isStarted_ = true;
    updatePowerSourceObserver();
}

// Drops the observer but leaves the published snapshot and the alert settings alone; start()
// builds a new observer if one is still wanted.
void BatteryMonitorController::stop()
{
    isStarted_ = false;
    changeSource_.reset();
}

// Brings the observer in line with the current conditions. It can be called repeatedly: an
// existing source is kept, not connected a second time.
void BatteryMonitorController::updatePowerSourceObserver()
{
    const bool wanted =
        registerLifecycle_ && isStarted_ && hasBattery_ && (anyAlertEnabled() || externalPowerObserverNeeded_);
    if (!wanted) {
        changeSource_.reset();
        // Forgetting the last polled reading makes the first poll of a later observer count as a
        // change.
        lastPolled_.reset();
        return;
    }
    if (changeSource_)
        return;
    // A source that cannot be made leaves us without news; the next call tries again.
    changeSource_ = services_.changeSource();
    if (!changeSource_)
        return;
    // Queued delivery runs the slot from the event loop, after the source has finished emitting. A
    // slot that ends up resetting changeSource_ thus does not destroy the sender in the middle of
    // its own signal.
    connect(changeSource_.get(), &PowerSourceChangeSource::powerSourceChanged, this,
            &BatteryMonitorController::handlePowerSourceChange, Qt::QueuedConnection);
    connect(changeSource_.get(), &PowerSourceChangeSource::pollDue, this, &BatteryMonitorController::pollPowerSource,
            Qt::QueuedConnection);
}

// Takes the provider's lock itself, so callers must not already hold it. The guard lasts until the
// return value has been made.
std::optional<BatterySnapshot> BatteryMonitorController::readLocked()
{
    const std::lock_guard guard(services_.provider.lock);
    return services_.provider.readSnapshot();
}

// Emits only on a real difference, so publishing the same reading twice, or an empty one twice,
// notifies listeners once.
void BatteryMonitorController::publish(std::optional<BatterySnapshot> snapshot)
{
    if (snapshot_ == snapshot)
        return;
    snapshot_ = std::move(snapshot);
    Q_EMIT snapshotChanged();
}

void BatteryMonitorController::refresh(bool evaluateAlerts, bool force)
{
    const double now = clock_();
    // The throttle applies to plain requests that already have a snapshot to show. Evaluating
    // alerts, forcing, or having no snapshot always leads to a new attempt. Zero in lastRefreshAt_
    // means no valid reading time.
    if (!evaluateAlerts && !force && snapshot_ && lastRefreshAt_ > 0 && now - lastRefreshAt_ < refreshThrottle)
        return;
    if (hasBattery_) {
        if (const auto reading = readLocked()) {
            lastRefreshAt_ = now;
            publish(reading);
            if (onPowerSourceSnapshot)
                onPowerSourceSnapshot(*reading);
            if (evaluateAlerts)
                postAlerts(alertTracker_.evaluate(*reading, alertSettings(), now_()), *reading);
            return;
        }
    }
    // Reached without a battery or when the read failed: the old reading is withdrawn, and the
    // cleared time keeps the next call from being throttled.
    publish(std::nullopt);
    lastRefreshAt_ = 0;
}

void BatteryMonitorController::handlePowerSourceChange()
{
    {
        // The cached specs are dropped before the new reading is taken. The inner block releases
        // the lock first, because readLocked() acquires it again.
        const std::lock_guard guard(services_.provider.lock);
        services_.provider.clearCachedStaticSpecs();
    }
    if (!hasBattery_)
        return;
    const auto reading = readLocked();
    // Unlike refresh(), a failed read here leaves the published snapshot as it was.
    if (!reading)
        return;
    lastRefreshAt_ = clock_();
    // Remembered so that the next poll compares against this reading and does not report the same
    // state again.
    lastPolled_ = reading;
    postAlerts(alertTracker_.evaluate(*reading, alertSettings(), now_()), *reading);
    // A controller that never published a reading keeps waiting for a view to ask.
    if (snapshot_)
        publish(reading);
    if (onPowerSourceSnapshot)
        onPowerSourceSnapshot(*reading);
}

// The kernel sends no event per percent, so a changed reading counts as a change.
void BatteryMonitorController::pollPowerSource()
{
    if (!hasBattery_)
        return;
    const auto reading = readLocked();
    // The whole snapshot is compared. With nothing polled yet, any successful reading differs from
    // the empty value and is handled as a change.
    if (!reading || reading == lastPolled_)
        return;
    // Takes its own fresh reading, and it is that one, not the reading compared above, that is
    // stored in lastPolled_ and evaluated.
    handlePowerSourceChange();
}

// Shows one toast per kind, in the order given. Texts and colours are looked up at call time, so
// they follow the current language and colour scheme.
void BatteryMonitorController::postAlerts(const QList<BatteryAlertKind>& kinds, const BatterySnapshot& snapshot)
{
    const LocalizationCenter& l10n = services_.l10n;
    const ColorScheme scheme = services_.theme.preferredColorScheme();
    for (BatteryAlertKind kind : kinds) {
        StudioToastOptions options;
        switch (kind) {
        case BatteryAlertKind::chargeThresholdReached:
            options.duration = 5.0;
            services_.toasts.show(
                formatText(l10n.localized(BRIMORA_TEXT("Battery reached %d%%")), {qint64(snapshot.currentPercent)}),
                l10n.localized(BRIMORA_TEXT("Charge target reached — you can unplug or hold charge.")),
                QStringLiteral("battery.100percent.bolt"),
                StatusColors::toastTheme(StatusColors::green(scheme), StatusColors::teal(scheme)), options);
            break;
        case BatteryAlertKind::highTemperature: {
            options.duration = 5.5;
            // Without a measured temperature the toast names the user's threshold instead: a
            // threshold of 40 gives "40°C", with no decimal.
            const QString temperature = snapshot.temperatureCelsius
                ? formatOneDecimal(*snapshot.temperatureCelsius, batteryTextLocale(l10n)) + QStringLiteral("°C")
                : QString::number(settings_.highTempThreshold) + QStringLiteral("°C");
            services_.toasts.show(
                formatText(l10n.localized(BRIMORA_TEXT("High battery temperature (%@)")), {temperature}),
                l10n.localized(BRIMORA_TEXT("Let your computer cool down or pause heavy tasks while charging.")),
                QStringLiteral("thermometer.high"),
                StatusColors::toastTheme(StatusColors::orange(scheme), StatusColors::red(scheme)), options);
            break;
        }
        case BatteryAlertKind::lowBattery:
            options.duration = 5.0;
            services_.toasts.show(
                formatText(l10n.localized(BRIMORA_TEXT("Battery low (%d%%)")), {qint64(snapshot.currentPercent)}),
                l10n.localized(BRIMORA_TEXT("Connect your charger soon to avoid sleep.")),
                QStringLiteral("battery.25percent"),
                StatusColors::toastTheme(StatusColors::orange(scheme), StatusColors::pink(scheme)), options);
            break;
        }
    }
}

// Answers a direct request, so it reads at once, without the throttle or alert evaluation. A
// missing battery and a failed read both end in the "No internal battery detected" toast.
void BatteryMonitorController::showStatusToast()
{
    const LocalizationCenter& l10n = services_.l10n;
    StudioToastOptions options;
    if (hasBattery_) {
        // A fresh look for the message only; the published reading stays.
        if (const auto reading = readLocked()) {
            const ColorScheme scheme = services_.theme.preferredColorScheme();
            const BatteryStatusTexts texts = batteryStatusTexts(*reading, l10n, batteryTextLocale(l10n));
            options.duration = 4.5;
            services_.toasts.show(texts.title, texts.subtitle, symbolName(*reading),
                                  StatusColors::toastTheme(StatusColors::green(scheme), StatusColors::teal(scheme)),
                                  options);
            return;
        }
    }
    options.duration = 2.8;
    services_.toasts.show(l10n.localized(BRIMORA_TEXT("No internal battery detected")), std::nullopt,
                          QStringLiteral("desktopcomputer"), ToolTheme::accent(), options);
}

// Gives up the snapshot on aggressive purges only. Until refresh() publishes again, power source
// changes still raise alerts but no longer publish readings.
void BatteryMonitorController::handleMemoryPurge(const PurgeLevel& level)
{
    if (!level.isAggressive())
        return;
    publish(std::nullopt);
    lastRefreshAt_ = 0;
}
