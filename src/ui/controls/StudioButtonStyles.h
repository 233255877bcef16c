#pragma once

#include "services/theme/Appearance.h"
#include "services/theme/ToolTheme.h"

#include <QColor>

class ThemeManager;

// How large a Studio button is drawn; the environment's control size.
enum class StudioControlSize { mini, small, regular, large };

// Base font size, corner radius and paddings of a control size, in points.
struct StudioButtonMetrics {
    double baseFontSize = 14;
    double cornerRadius = 7;
    double horizontalPadding = 16;
    double verticalPadding = 8;

    friend bool operator==(const StudioButtonMetrics&, const StudioButtonMetrics&) = default;
};

StudioButtonMetrics studioButtonMetrics(StudioControlSize size);
// The label's size: base × scale in half points, at least 8.5.
double studioButtonFontSize(StudioControlSize size, double fontScale);

// A leading symbol is as tall as the label's font size, so it follows the
// user's font size; the gap to the title grows with the control size.
struct StudioButtonSymbolMetrics {
    double side = 14;
    double spacing = 6;

    friend bool operator==(const StudioButtonSymbolMetrics&, const StudioButtonSymbolMetrics&) = default;
};

StudioButtonSymbolMetrics studioButtonSymbolMetrics(StudioControlSize size, double fontScale);

// The filled call-to-action button in the tool's colour; the accent theme draws the user's accent.
struct StudioPrimaryButtonStyle {
    ToolTheme theme = ToolTheme::accent();
    bool fullWidth = false;

    // True when all six colours are those of the accent theme.
    bool usesAccentTheme() const;
    QColor fillColor(const ThemeManager& themeManager, ColorScheme scheme) const;
    QColor foregroundColor(const ThemeManager& themeManager) const;
    // White at 0.1 while hovered, else clear.
    static QColor hoverColor(bool hovered);
    static QColor borderColor();
    static constexpr double borderWidth = 0.5;
    static QColor shadowColor(ColorScheme scheme, bool enabled);
    static constexpr double shadowRadius = 2;
    static double opacity(bool enabled, bool pressed);

    friend bool operator==(const StudioPrimaryButtonStyle&, const StudioPrimaryButtonStyle&) = default;
};

// The bordered button on a light surface; active, it is tinted with the accent
// (the placeholder colour stands for the user's accent).
struct StudioSecondaryButtonStyle {
    bool isActive = false;
    QColor accent = accentPlaceholderColor();
    bool fullWidth = false;

    QColor fillColor(const ThemeManager& themeManager, ColorScheme scheme, bool hovered) const;
    QColor strokeColor(const ThemeManager& themeManager, ColorScheme scheme) const;
    // The adjusted accent while active, else the given primary text colour.
    QColor textColor(const ThemeManager& themeManager, ColorScheme scheme, const QColor& primary) const;
    static constexpr double borderWidth = 0.75;
    static QColor shadowColor(ColorScheme scheme, bool enabled);
    static constexpr double shadowRadius = 0.5;
    static double opacity(bool enabled, bool pressed);

    friend bool operator==(const StudioSecondaryButtonStyle&, const StudioSecondaryButtonStyle&) = default;
};
