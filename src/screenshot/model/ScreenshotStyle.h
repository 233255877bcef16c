#pragma once

#include "screenshot/model/RGBAColor.h"

#include <QUrl>

#include <array>
#include <optional>
#include <variant>

class Hasher;

// The backdrop around a screenshot: fill, padding, corners, shadow, blur,
// window frame and forced aspect ratio. Lengths are output pixels at scale 1.
struct ScreenshotStyle {
    // Raw values are the case names.
    enum class GradientPreset { aurora, azure, dusk, flamingo, candy, citrus, emerald, midnight };
    // "auto" is a C++ keyword, so that case is `automatic`; its raw value stays "auto".
    enum class AspectRatioPreset { automatic, r16x9, r4x3, r1x1, r9x16 };
    enum class WindowFrame { none, light, dark };

    static constexpr std::size_t gradientPresetCount = 8;
    static constexpr std::size_t aspectRatioPresetCount = 5;
    static constexpr std::size_t windowFrameCount = 3;
    static const std::array<GradientPreset, gradientPresetCount> allGradientPresets;
    static const std::array<AspectRatioPreset, aspectRatioPresetCount> allAspectRatioPresets;
    static const std::array<WindowFrame, windowFrameCount> allWindowFrames;

    // The two opaque colours of a preset: top-left start, bottom-right end.
    struct GradientColors {
        RGBAColor start;
        RGBAColor end;
    };
    static GradientColors colors(GradientPreset preset);
    // Width : height, or none for automatic.
    static std::optional<double> ratio(AspectRatioPreset preset);

    // What fills the canvas behind the image; the case order is the hash's case number.
    struct Fill {
        struct Plain {
            friend bool operator==(const Plain&, const Plain&) = default;
        };
        struct Gradient {
            GradientPreset preset = GradientPreset::aurora;
            friend bool operator==(const Gradient&, const Gradient&) = default;
        };
        struct Solid {
            RGBAColor color;
            friend bool operator==(const Solid&, const Solid&) = default;
        };
        struct Wallpaper {
            QUrl url;
            friend bool operator==(const Wallpaper&, const Wallpaper&) = default;
        };
        enum class Kind { plain, gradient, solid, wallpaper };

        std::variant<Plain, Gradient, Solid, Wallpaper> value = Gradient{};

        static Fill plain() { return {Plain{}}; }
        static Fill gradient(GradientPreset preset) { return {Gradient{preset}}; }
        static Fill solid(const RGBAColor& color) { return {Solid{color}}; }
        static Fill wallpaper(const QUrl& url) { return {Wallpaper{url}}; }

        Kind kind() const { return Kind(value.index()); }
        friend bool operator==(const Fill&, const Fill&) = default;
    };

    Fill fill;
    double padding = 56;
    double cornerRadius = 14;
    double shadow = 0.45;
    double backgroundBlur = 0;
    WindowFrame windowFrame = WindowFrame::none;
    AspectRatioPreset aspect = AspectRatioPreset::automatic;

    friend bool operator==(const ScreenshotStyle&, const ScreenshotStyle&) = default;
};

QString toString(ScreenshotStyle::GradientPreset preset);
QString toString(ScreenshotStyle::AspectRatioPreset preset);
QString toString(ScreenshotStyle::WindowFrame frame);
// The case name of a fill: "plain", "gradient", "solid", "wallpaper".
QString toString(ScreenshotStyle::Fill::Kind kind);
std::optional<ScreenshotStyle::GradientPreset> gradientPresetFromString(const QString& raw);
std::optional<ScreenshotStyle::AspectRatioPreset> aspectRatioPresetFromString(const QString& raw);
std::optional<ScreenshotStyle::WindowFrame> windowFrameFromString(const QString& raw);
std::optional<ScreenshotStyle::Fill::Kind> fillKindFromString(const QString& raw);

void hashInto(Hasher& hasher, const ScreenshotStyle::Fill& fill);
void hashInto(Hasher& hasher, const ScreenshotStyle& style);
size_t qHash(const ScreenshotStyle::Fill& fill, size_t seed = 0);
size_t qHash(const ScreenshotStyle& style, size_t seed = 0);
