#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// The look-and-feel choices and the colour rules behind them. Everything here is
// a pure function of its arguments, so the numbers can be checked in tables.

enum class AppAppearance { dark, light, system };
enum class AppFontSize { small, medium, large };
enum class AppAccentColor { multicolor, blue, purple, pink, red, orange, yellow, green, graphite, other };
enum class ColorScheme { light, dark };

QString toString(AppAppearance appearance);
QString toString(AppFontSize size);
QString toString(AppAccentColor accent);
QString toString(ColorScheme scheme);
// Exact, case-sensitive raw values; anything else gives no case.
std::optional<AppAppearance> appAppearanceFromString(const QString& raw);
std::optional<AppFontSize> appFontSizeFromString(const QString& raw);
std::optional<AppAccentColor> appAccentColorFromString(const QString& raw);
std::optional<ColorScheme> colorSchemeFromString(const QString& raw);

// All cases in declaration order (the settings pickers list them so).
QList<AppAppearance> allAppAppearances();
QList<AppFontSize> allAppFontSizes();
QList<AppAccentColor> allAppAccentColors();

// 0.88, 1.0, 1.14.
double fontScale(AppFontSize size);

// The custom accent: sRGB components and opacity, each 0...1.
struct AccentColorRGBA {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    // 94, 130, 214, opaque.
    static AccentColorRGBA defaultCustom();
    // The colour's sRGB components, clamped to 0...1; an invalid colour gives defaultCustom().
    static AccentColorRGBA fromColor(const QColor& color);

    QColor color() const;
    // 0.2126 R + 0.7152 G + 0.0722 B of the stored components.
    double luminance() const;
    // The menu image's fill: a pale tint of dark colours, always opaque.
    QColor lightenedForMenu() const;
    // "#RRGGBB", upper case, opacity left out.
    QString hexString() const;

    // {"red":…,"green":…,"blue":…,"alpha":…}; all four keys are required when reading.
    // Nothing when a component is not a finite number (JSON has no form for it).
    std::optional<QByteArray> toJson() const;
    static std::optional<AccentColorRGBA> fromJson(const QByteArray& json);

    friend bool operator==(const AccentColorRGBA&, const AccentColorRGBA&) = default;
};
size_t qHash(const AccentColorRGBA& rgba, size_t seed = 0);

// 59, 130, 247, opaque: the colour the tool themes use for "the user's accent".
QColor accentPlaceholderColor();
// True only for that exact opaque colour.
bool isAccentPlaceholder(const QColor& color);

// Base colour of an accent case in a scheme. `systemAccent` stands for multicolor.
QColor accentBaseColor(AppAccentColor accent, ColorScheme scheme, const AccentColorRGBA& custom,
                       const QColor& systemAccent);
// The base colour adjusted for legibility where the accent colours text, outlines and small marks.
QColor accentLegibleColor(AppAccentColor accent, ColorScheme scheme, const AccentColorRGBA& custom,
                          const QColor& systemAccent);
// Text and symbols drawn on an accent fill: near-black on light fills, else white.
QColor accentForegroundColor(AppAccentColor accent, const AccentColorRGBA& custom);

// The accent picker's swatch circle and menu image fill. multicolor has none (a
// gradient is drawn) and answers an invalid colour.
QColor accentSwatchColor(AppAccentColor accent, const AccentColorRGBA& custom);
QColor accentMenuSwatchColor(AppAccentColor accent, const AccentColorRGBA& custom);
