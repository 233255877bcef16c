/*
 * Converts between QColor and four plain doubles, clamping in both directions, and feeds the
 * doubles to the hasher.
 */
#include "screenshot/model/RGBAColor.h"

#include "framework/Hasher.h"

#include <algorithm>

RGBAColor::RGBAColor(const QColor& color)
{
    if (!color.isValid())
        return;
    // Extended-range colours are clamped into sRGB; every other model converts.
    const QColor rgb = color.toRgb();
    r = std::clamp(rgb.redF(), 0.0f, 1.0f);
    g = std::clamp(rgb.greenF(), 0.0f, 1.0f);
    b = std::clamp(rgb.blueF(), 0.0f, 1.0f);
    a = std::clamp(rgb.alphaF(), 0.0f, 1.0f);
}

QColor RGBAColor::toColor() const
{
    // The fields are public and the four-value constructor stores them unchecked, so the range is
    // enforced here.
    return QColor::fromRgbF(float(std::clamp(r, 0.0, 1.0)), float(std::clamp(g, 0.0, 1.0)),
                            float(std::clamp(b, 0.0, 1.0)), float(std::clamp(a, 0.0, 1.0)));
}

void hashInto(Hasher& hasher, const RGBAColor& color)
{
    // Components go in unclamped: red 1.5 and red 1 differ here although both draw alike.
    hasher.combine(color.r);
    hasher.combine(color.g);
    hasher.combine(color.b);
    hasher.combine(color.a);
}

size_t qHash(const RGBAColor& color, size_t seed)
{
    return hashWithSeed(color, seed);
}
