#pragma once

#include "services/theme/Appearance.h"

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QString>

class QWidget;
class SettingsStore;
class SystemAppearanceSource;

// The user's look-and-feel choices: appearance, font size and accent. Restored
// from the settings at construction, written back on every assignment, and
// following the desktop's colour scheme and accent through a SystemAppearanceSource.
class ThemeManager : public QObject {
    Q_OBJECT
public:
    static inline const QString appearanceKey = QStringLiteral("brimora.appearance");
    static inline const QString fontSizeKey = QStringLiteral("brimora.fontSize");
    static inline const QString accentColorKey = QStringLiteral("brimora.accentColor");
    static inline const QString accentCustomRGBAKey = QStringLiteral("brimora.accentCustomRGBA");

    // Reads the settings and the source's current answer; touches no window.
    ThemeManager(SettingsStore& settings, SystemAppearanceSource& system, QObject* parent = nullptr);
    ~ThemeManager() override;

    // The settings store and the desktop portal of this process.
    static ThemeManager& shared();

    AppAppearance appearance() const { return appearance_; }
    AppFontSize fontSize() const { return fontSize_; }
    AppAccentColor accentColor() const { return accentColor_; }
    AccentColorRGBA customAccentRGBA() const { return customAccentRGBA_; }
    bool systemIsDark() const { return systemIsDark_; }
    int systemAccentRevision() const { return systemAccentRevision_; }

    // Each setter stores the value even when it equals the old one;
    // setAppearance() then applies the appearance.
    void setAppearance(AppAppearance appearance);
    void setFontSize(AppFontSize size);
    void setAccentColor(AppAccentColor accent);
    void setCustomAccentRGBA(const AccentColorRGBA& rgba);

    // dark → light → system → dark.
    void cycleAppearance();
    // small → medium → large → small.
    void cycleFontSize();

    ColorScheme preferredColorScheme() const;
    double fontScale() const;
    // The base accent for the preferred colour scheme.
    QColor resolvedAccentColor() const;
    QColor accentColorFor(ColorScheme scheme) const;
    QColor legibleAccentColorFor(ColorScheme scheme) const;
    QColor accentForegroundColor() const;
    // The user's accent in place of the placeholder colour; any other colour unchanged.
    QColor resolvingAccentPlaceholder(const QColor& color, ColorScheme scheme, bool legible) const;
    // The desktop's accent: what the portal reported, else the highlight of the
    // palette the desktop gave the application before Brimora set its own.
    QColor systemAccentColor() const;

    // The palette of the preferred scheme, Highlight = the resolved accent.
    QPalette themePalette() const;
    // The same for a scheme of the caller's choosing (a window held dark or light).
    QPalette themePalette(ColorScheme scheme) const;
    // Gives the application the theme palette; tray-icon windows keep the desktop's.
    void applyAppearance();
    // Tray-icon windows keep their own look. "NSStatusBarWindow" (or a name ending
    // in ".NSStatusBarWindow"), or any name containing "StatusBar" or "SystemTray"
    // but neither "Popover" nor "MenuBarExtra".
    static bool isStatusBarWindow(const QString& className);
    static bool isStatusBarWindow(const QWidget* window);
    // The palette the desktop gave the application.
    QPalette desktopPalette() const { return desktopPalette_; }
    // Gives a tray-icon window the desktop's palette for good.
    void keepDesktopPalette(QWidget* window) const;

Q_SIGNALS:
    void appearanceChanged();
    void fontSizeChanged();
    void accentColorChanged();
    void customAccentRGBAChanged();
    void systemIsDarkChanged();
    void systemAccentRevisionChanged();
    // After any of the above.
    void themeChanged();

private:
    void systemThemeDidChange();
    void systemAccentDidChange();
    void announce(void (ThemeManager::*signal)());

    SettingsStore& settings_;
    SystemAppearanceSource& system_;
    QPalette desktopPalette_;
    AppAppearance appearance_ = AppAppearance::dark;
    AppFontSize fontSize_ = AppFontSize::medium;
    AppAccentColor accentColor_ = AppAccentColor::multicolor;
    AccentColorRGBA customAccentRGBA_ = AccentColorRGBA::defaultCustom();
    bool systemIsDark_ = false;
    int systemAccentRevision_ = 0;
};
