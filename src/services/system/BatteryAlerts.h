#pragma once

#include "services/system/BatteryDataProvider.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

class LocalizationCenter;

enum class BatteryAlertKind { chargeThresholdReached, highTemperature, lowBattery };
QString toString(BatteryAlertKind kind);

enum class BatteryAlertBadgeSeverity { none, warning, critical };

// The six alert settings, read together.
struct BatteryAlertSettings {
    bool chargeAlertEnabled = false;
    int chargeAlertThreshold = 80;
    bool highTempAlertEnabled = true;
    int highTempThreshold = 40;
    bool lowBatteryAlertEnabled = false;
    int lowBatteryThreshold = 20;
};

// The thresholds a user may choose, shared by the stored-value check and the settings menus.
namespace BatteryThresholds {
inline const QList<int> chargeAlert{75, 80, 85, 90, 95};
inline const QList<int> highTemperature{38, 40, 42, 45};
inline const QList<int> lowBattery{15, 20, 25};
} // namespace BatteryThresholds

// When each alert may fire again.
struct BatteryAlertTracker {
    bool chargeAlertTriggered = false;
    bool lowBatteryAlertTriggered = false;
    bool highTempAlertTriggered = false;
    std::optional<QDateTime> lastHighTempAlertDate;

    static constexpr qint64 highTempRepeatSeconds = 900;

    // The kinds to announce now, in kind order.
    QList<BatteryAlertKind> evaluate(const BatterySnapshot& snapshot, const BatteryAlertSettings& settings,
                                     const QDateTime& now);
};

// What the panel's battery tab marks, from the current reading alone.
struct BatteryAlertBadgeState {
    BatteryAlertBadgeSeverity severity = BatteryAlertBadgeSeverity::none;
    QList<BatteryAlertKind> triggeredKinds;

    BatteryAlertBadgeState() = default;
    BatteryAlertBadgeState(const std::optional<BatterySnapshot>& snapshot, const BatteryAlertSettings& settings);
    std::optional<QString> summaryText(const LocalizationCenter& l10n) const;

    friend bool operator==(const BatteryAlertBadgeState&, const BatteryAlertBadgeState&) = default;
};

// The symbol name that pictures a reading.
QString symbolName(const BatterySnapshot& snapshot);
// 45m, 1h, 1h 5m; the unit letters stay as they are in every language.
QString formatBatteryTimeRemaining(int minutes);
// The locale battery texts are formatted with: that of the language in force.
QLocale batteryTextLocale(const LocalizationCenter& l10n);
// "%.1f" with the locale's decimal separator.
QString formatOneDecimal(double value, const QLocale& locale);
// "%.1f" with the given decimal separator.
QString formatOneDecimal(double value, const QString& separator);
// "0W" within 0.05 W of nothing, else the signed watts: "+12.5W", "-3.0W".
QString batteryWattsText(double watts, const QString& separator);
// The full charge capacity against the design one, at most 100: "80.0%";
// none unless both are known.
std::optional<QString> batteryHealthText(const BatterySnapshot& snapshot, const QString& separator);
// The charge state: on battery, fully charged, charging or power hold.
QString batteryStateText(const BatterySnapshot& snapshot, const LocalizationCenter& l10n);

// The texts of the battery status message.
struct BatteryStatusTexts {
    QString title;
    QString subtitle;
};
BatteryStatusTexts batteryStatusTexts(const BatterySnapshot& snapshot, const LocalizationCenter& l10n,
                                      const QLocale& locale);
