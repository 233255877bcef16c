#pragma once

#include "services/theme/Appearance.h"

#include <QColor>

// What the home page's universal drop area draws. "Targeted" is a drag of
// files over the area or anywhere on the page.
struct UniversalDropAreaLook {
    QColor fill;
    QColor border;
    double borderWidth = 1;
    QColor iconTileFill;
    QColor iconColor;

    static constexpr double cornerRadius = 10;
    static constexpr double iconTileRadius = 9;
    static constexpr double dashLength = 5;
    static constexpr double dashGap = 4;

    friend bool operator==(const UniversalDropAreaLook&, const UniversalDropAreaLook&) = default;
};

// `baseAccent` is the user's accent, `adjustedAccent` its shade for the scheme;
// `primary` and `secondary` are the scheme's text colours.
UniversalDropAreaLook universalDropAreaLook(bool targeted, bool hovered, ColorScheme scheme, const QColor& baseAccent,
                                            const QColor& adjustedAccent, const QColor& primary,
                                            const QColor& secondary);

// The look part way (t from 0 to 1) from one look to another, for the animation.
UniversalDropAreaLook blendedLook(const UniversalDropAreaLook& from, const UniversalDropAreaLook& to, double t);
