#pragma once

#include <QColor>

class Hasher;

// A colour as four sRGB components from 0 to 1.
struct RGBAColor {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    RGBAColor() = default;
    RGBAColor(double red, double green, double blue, double alpha) : r(red), g(green), b(blue), a(alpha) {}
    // The colour in sRGB; an invalid colour reads as opaque black.
    explicit RGBAColor(const QColor& color);

    QColor toColor() const;
    // 0.299 r + 0.587 g + 0.114 b.
    double luminance() const { return 0.299 * r + 0.587 * g + 0.114 * b; }

    friend bool operator==(const RGBAColor&, const RGBAColor&) = default;
};

void hashInto(Hasher& hasher, const RGBAColor& color);
size_t qHash(const RGBAColor& color, size_t seed = 0);
