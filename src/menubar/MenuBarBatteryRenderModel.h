#pragma once

#include "services/system/BatteryDataProvider.h"
#include "menubar/MenuBarRenderCache.h"
#include "services/localization/LocalizationCenter.h"

#include <QString>

#include <optional>

struct MenuBarRenderServices;

// Everything the battery card shows depends on these inputs alone.
struct MenuBarBatteryRenderKey {
    std::optional<BatterySnapshot> snap;
    QString alertSummaryText;
    AppLanguage language = AppLanguage::english;
    // The locale's decimal separator, "." when it has none.
    QString decimalSeparator = QStringLiteral(".");

    friend bool operator==(const MenuBarBatteryRenderKey&, const MenuBarBatteryRenderKey&) = default;
};
size_t qHash(const MenuBarBatteryRenderKey& key, size_t seed = 0);

// The battery card as finished texts and tones: the card only draws it.
struct MenuBarBatteryRenderModel {
    // Neutral, then the three signal colours.
    enum class AccentTone { secondary, orange, red, green };

    struct DetailMetrics {
        QString percentText;
        double percentRatio = 0;
        QString badgeText;
        AccentTone badgeTone = AccentTone::secondary;
        AccentTone accentTone = AccentTone::secondary;
        QString powerDetailText;
        QString wattsText;
        AccentTone powerTone = AccentTone::secondary;
        std::optional<QString> topTempText;
        AccentTone tempTone = AccentTone::secondary;
        QString healthValueText;
        QString healthDetailText;
        QString cyclesValueText;
        QString cyclesDetailText;
        QString temperatureValueText;
        QString temperatureDetailText;

        friend bool operator==(const DetailMetrics&, const DetailMetrics&) = default;
    };

    MenuBarBatteryRenderKey key;
    QString titleLabel;
    QString refreshHelp;
    QString symbolName;
    QString readingLabel;
    QString healthLabel;
    QString cyclesLabel;
    QString powerLabel;
    QString temperatureLabel;
    QString alertsLine;
    QString alertsButtonTitle;
    // None without a reading.
    std::optional<DetailMetrics> details;

    friend bool operator==(const MenuBarBatteryRenderModel&, const MenuBarBatteryRenderModel&) = default;
};

// The tone of a reading: orange while plugged in and not charging, red on
// battery at 20 % or less, green while charging, full or above 49 %.
MenuBarBatteryRenderModel::AccentTone batteryAccentTone(const BatterySnapshot& snapshot);
MenuBarBatteryRenderModel::DetailMetrics makeBatteryDetailMetrics(const BatterySnapshot& snapshot,
                                                                  const QString& decimalSeparator,
                                                                  MenuBarBatteryRenderModel::AccentTone accentTone,
                                                                  const LocalizationCenter& l10n);
// The adapter's watts, else the time to full or left, else the charge state.
QString batteryPowerDetailText(const BatterySnapshot& snapshot, const LocalizationCenter& l10n);

// The card's model, from the cache when these inputs were built lately. The
// decimal separator is the current locale's.
MenuBarBatteryRenderModel makeBatteryRenderModel(const std::optional<BatterySnapshot>& snap,
                                                 const QString& alertSummaryText);
MenuBarBatteryRenderModel makeBatteryRenderModel(const std::optional<BatterySnapshot>& snap,
                                                 const QString& alertSummaryText, MenuBarRenderServices& services);

using MenuBarBatteryRenderCache = MenuBarRenderCache<MenuBarBatteryRenderKey, MenuBarBatteryRenderModel>;
MenuBarBatteryRenderCache& batteryRenderCache();
