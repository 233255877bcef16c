/*
 * Turns a battery snapshot, the alert summary and the current language into the finished texts,
 * tones and ratio that the battery card draws. makeBatteryRenderModel() packs these inputs into a
 * key and returns the cached model for it, or has build() make one and stores it. build()
 * localises the fixed labels and, when there is a snapshot, adds the details through
 * makeBatteryDetailMetrics(). Whatever shapes a text must be part of the key, or the cache would
 * hand out a stale model.
 */
#include "menubar/MenuBarBatteryRenderModel.h"

#include "services/system/BatteryAlerts.h"
#include "menubar/MenuBarRunningAppsRenderModel.h"
#include "services/localization/TextFormat.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

using Tone = MenuBarBatteryRenderModel::AccentTone;

enum class ChargeState { discharging, fullyCharged, charging, pluggedInNotCharging };

// The order decides: without external power the other flags do not count, and the full flag beats
// the charging flag. Plugged in and not charging, 100% counts as full even without the flag, while
// 99% is pluggedInNotCharging.
ChargeState chargeState(const BatterySnapshot& s)
{
    if (!s.externalConnected)
        return ChargeState::discharging;
    if (s.fullyCharged)
        return ChargeState::fullyCharged;
    if (s.currentPercent > 99)
        return s.isCharging ? ChargeState::charging : ChargeState::fullyCharged;
    return s.isCharging ? ChargeState::charging : ChargeState::pluggedInNotCharging;
}

// Equal snapshots must give equal hashes. Missing optionals are mixed in as fixed numbers; should
// a real reading match one, that is a mere collision, which the comparison of keys settles.
size_t hashSnapshot(const BatterySnapshot& s, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, s.currentPercent);
    seed = combine(seed, s.rawMaxCapacityMah);
    seed = combine(seed, s.designCapacityMah);
    seed = combine(seed, s.cycleCount);
    seed = combine(seed, s.designCycleCount);
    seed = combine(seed, s.temperatureCelsius ? qHash(*s.temperatureCelsius) : 1);
    seed = combine(seed, s.voltageVolts);
    seed = combine(seed, s.amperageAmps);
    seed = combine(seed, s.powerWatts);
    seed = combine(seed, s.adapterWatts ? *s.adapterWatts : -1);
    seed = combine(seed, s.timeRemainingMinutes ? *s.timeRemainingMinutes : -1);
    // One bit per flag, so the eight combinations stay distinct: connected and charging but not
    // full is 4 + 2 = 6.
    return combine(seed, (int(s.externalConnected) << 2) | (int(s.isCharging) << 1) | int(s.fullyCharged));
}

MenuBarBatteryRenderModel build(const MenuBarBatteryRenderKey& key, const LocalizationCenter& l10n)
{
    const auto text = [&](const QString& english) { return l10n.localized(english); };
    MenuBarBatteryRenderModel model;
    model.key = key;
    model.titleLabel = text(BRIMORA_TEXT("BATTERY"));
    model.refreshHelp = text(BRIMORA_TEXT("Refresh Battery"));
    model.symbolName = key.snap ? symbolName(*key.snap) : QStringLiteral("battery.100percent");
    model.readingLabel = text(BRIMORA_TEXT("Reading battery metrics…"));
    model.healthLabel = text(BRIMORA_TEXT("Health"));
    model.cyclesLabel = text(BRIMORA_TEXT("Cycles"));
    model.powerLabel = text(BRIMORA_TEXT("Power"));
    model.temperatureLabel = text(BRIMORA_TEXT("Temperature"));
    model.alertsLine = formatText(text(BRIMORA_TEXT("Alerts: %@")), {key.alertSummaryText});
    model.alertsButtonTitle = text(BRIMORA_TEXT("Alerts…"));
    // Without a snapshot the details stay empty, which is what makes the card show the reading
    // line.
    if (key.snap)
        model.details = makeBatteryDetailMetrics(*key.snap, key.decimalSeparator, batteryAccentTone(*key.snap), l10n);
    return model;
}

} // namespace

// Language and decimal separator are mixed in because the same snapshot gives different texts
// under them.
size_t qHash(const MenuBarBatteryRenderKey& key, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, key.snap.has_value());
    if (key.snap)
        seed = hashSnapshot(*key.snap, seed);
    seed = combine(seed, key.alertSummaryText);
    seed = combine(seed, int(key.language));
    return combine(seed, key.decimalSeparator);
}

// The first match wins. Plugged in without charging is orange at any level short of full, and
// charging is green even at 5%. With external power one of the earlier tests has matched, so the
// last line sees battery use only: 20% is red, 21 to 49% orange, 50% and up green.
Tone batteryAccentTone(const BatterySnapshot& s)
{
    if (chargeState(s) == ChargeState::pluggedInNotCharging)
        return Tone::orange;
    if (!s.externalConnected && s.currentPercent <= 20)
        return Tone::red;
    if (s.isCharging)
        return Tone::green;
    if (s.externalConnected && (s.currentPercent > 99 || s.fullyCharged))
        return Tone::green;
    return s.currentPercent > 49 ? Tone::green : Tone::orange;
}

// Falls back from the most specific fact to the least: a known adapter wattage hides the remaining
// time, and the plain state is used when neither is known. 96 gives "96W Adapter" before
// translation.
QString batteryPowerDetailText(const BatterySnapshot& s, const LocalizationCenter& l10n)
{
    if (s.adapterWatts)
        return formatText(l10n.localized(QStringLiteral("%dW Adapter")), {qint64(*s.adapterWatts)});
    if (s.timeRemainingMinutes) {
        const QString remaining = formatBatteryTimeRemaining(*s.timeRemainingMinutes);
        return formatText(l10n.localized(s.isCharging ? QStringLiteral("%@ to full") : QStringLiteral("%@ left")),
                          {remaining});
    }
    return batteryStateText(s, l10n);
}

MenuBarBatteryRenderModel::DetailMetrics makeBatteryDetailMetrics(const BatterySnapshot& s,
                                                                  const QString& decimalSeparator, Tone accentTone,
                                                                  const LocalizationCenter& l10n)
{
    const bool pluggedInNotCharging = chargeState(s) == ChargeState::pluggedInNotCharging;
    const double watts = s.powerWatts;
    // A flow under 0.05 W in either direction counts as none and stays neutral; 12.3 is green and
    // -8 orange.
    const bool noPower = std::abs(watts) < 0.05;
    const std::optional<double> temperature = s.temperatureCelsius;

    MenuBarBatteryRenderModel::DetailMetrics d;
    d.percentText = QString::number(s.currentPercent) + QLatin1Char('%');
    d.percentRatio = s.currentPercent / 100.0;
    d.badgeText = batteryStateText(s, l10n);
    // Equal to the accent when that comes from batteryAccentTone(); the test matters for a caller
    // that passes another tone.
    d.badgeTone = pluggedInNotCharging ? Tone::orange : accentTone;
    d.accentTone = accentTone;
    d.powerDetailText = batteryPowerDetailText(s, l10n);
    d.wattsText = batteryWattsText(watts, decimalSeparator);
    d.powerTone = pluggedInNotCharging || noPower ? Tone::secondary : (watts > 0 ? Tone::green : Tone::orange);
    if (temperature)
        d.topTempText = formatOneDecimal(*temperature, decimalSeparator) + QStringLiteral("°C");
    // 34.9 is neutral, 35 orange and 40 red. The words "Warm" and "Hot" below use the same limits,
    // so change both together.
    d.tempTone = !temperature ? Tone::secondary
        : *temperature >= 40  ? Tone::red
        : *temperature >= 35  ? Tone::orange
                              : Tone::secondary;
    d.healthValueText = batteryHealthText(s, decimalSeparator).value_or(QStringLiteral("--"));
    // A design capacity below 1 means there is nothing to compare with; otherwise the text reads
    // like "4200/5000 mAh".
    d.healthDetailText = s.designCapacityMah < 1 ? QStringLiteral("--")
                                                 : QString::number(s.rawMaxCapacityMah) + QLatin1Char('/')
            + QString::number(s.designCapacityMah) + QStringLiteral(" mAh");
    d.cyclesValueText = QString::number(s.cycleCount);
    d.cyclesDetailText = formatText(l10n.localized(QStringLiteral("of %d")), {qint64(s.designCycleCount)});
    d.temperatureValueText = d.topTempText.value_or(QStringLiteral("--"));
    d.temperatureDetailText = temperature && *temperature >= 40 ? l10n.localized(QStringLiteral("Hot"))
        : temperature && *temperature >= 35                     ? l10n.localized(QStringLiteral("Warm"))
                                                                : l10n.localized(QStringLiteral("Normal Temp"));
    return d;
}

// One cache for the process, created on the first call and shared by both makeBatteryRenderModel()
// overloads.
MenuBarBatteryRenderCache& batteryRenderCache()
{
    static MenuBarBatteryRenderCache cache;
    return cache;
}

MenuBarBatteryRenderModel makeBatteryRenderModel(const std::optional<BatterySnapshot>& snap,
                                                 const QString& alertSummaryText)
{
    return makeBatteryRenderModel(snap, alertSummaryText, MenuBarRenderServices::shared());
}

MenuBarBatteryRenderModel makeBatteryRenderModel(const std::optional<BatterySnapshot>& snap,
                                                 const QString& alertSummaryText, MenuBarRenderServices& services)
{
    // Read on each call, so a changed default locale leads to a new key and freshly built texts.
    // An empty separator becomes a dot.
    const QString point = QLocale().decimalPoint();
    const MenuBarBatteryRenderKey key{snap, alertSummaryText, services.l10n.effectiveLanguage(),
                                      point.isEmpty() ? QStringLiteral(".") : point};
    MenuBarBatteryRenderCache& cache = batteryRenderCache();
    // Returned by value, so the caller's model does not depend on how long the cache keeps its
    // entry.
    if (const MenuBarBatteryRenderModel* cached = cache.find(key))
        return *cached;
    return cache.insert(key, build(key, services.l10n));
}
