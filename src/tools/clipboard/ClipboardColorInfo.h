#pragma once

#include <QString>

#include <optional>

// A colour found in copied text: four channels in 0...1.
struct ClipboardColorInfo {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    // "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA", or rgb()/rgba() with numbers or percentages.
    static std::optional<ClipboardColorInfo> parse(const QString& text);

    QString hexString() const;
    QString cssString() const;
    QString colorLiteralString() const;

    friend bool operator==(const ClipboardColorInfo&, const ClipboardColorInfo&) = default;
};
