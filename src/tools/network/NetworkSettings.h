#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <utility>

class SettingsStore;

enum class NetworkSpeedUnit { bytesPerSecond, bitsPerSecond };
// The value is the sampling period in seconds.
enum class NetworkRefreshInterval { oneSecond = 1, twoSeconds = 2, threeSeconds = 3 };
enum class NetworkColorTheme { amberEmerald, skyMint, coralCyan, monochrome };

QString toString(NetworkSpeedUnit unit);
QString toString(NetworkColorTheme theme);
QList<NetworkSpeedUnit> allNetworkSpeedUnits();
QList<NetworkRefreshInterval> allNetworkRefreshIntervals();
QList<NetworkColorTheme> allNetworkColorThemes();
// (upload colour, download colour) for a dark or light panel.
std::pair<QColor, QColor> statusColors(NetworkColorTheme theme, bool isDark);

// The monitor's five settings as stored, with the reading rules for values
// that are missing or not understood.
struct NetworkMonitorSettings {
    static inline const QString enabledKey = QStringLiteral("brimora.networkSpeed.enabled");
    static inline const QString unitKey = QStringLiteral("brimora.networkSpeed.unit");
    static inline const QString intervalKey = QStringLiteral("brimora.networkSpeed.interval");
    static inline const QString colorThemeKey = QStringLiteral("brimora.networkSpeed.colorTheme");
    static inline const QString hideWhenIdleKey = QStringLiteral("brimora.networkSpeed.hideWhenIdle");

    bool isEnabled = true;
    NetworkSpeedUnit unit = NetworkSpeedUnit::bytesPerSecond;
    NetworkRefreshInterval refreshInterval = NetworkRefreshInterval::oneSecond;
    NetworkColorTheme colorTheme = NetworkColorTheme::amberEmerald;
    bool hideWhenIdle = false;

    static NetworkMonitorSettings read(const SettingsStore& store);
    static NetworkSpeedUnit unitFromStored(const QString& stored);
    static NetworkRefreshInterval intervalFromStored(const QString& stored);
    static NetworkColorTheme colorThemeFromStored(const QString& stored);
};
