#pragma once

#include "support/ViewServices.h"

#include <QColor>
#include <QCoreApplication>

#include <cmath>
#include <string>

// Controls read light or dark from the application palette, as in the program.
struct ControlsFixture : ViewServices {
    void setScheme(ColorScheme scheme)
    {
        theme.setAppearance(scheme == ColorScheme::dark ? AppAppearance::dark : AppAppearance::light);
        // Widgets take the new application palette from the event loop.
        QCoreApplication::sendPostedEvents();
    }
};

// top drawn over an opaque bottom.
inline QColor over(const QColor& top, const QColor& bottom)
{
    const double a = top.alphaF();
    const auto mix = [a](double t, double b) { return int(std::lround((t * a + b * (1 - a)) * 255)); };
    return QColor(mix(top.redF(), bottom.redF()), mix(top.greenF(), bottom.greenF()), mix(top.blueF(), bottom.blueF()));
}

inline bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

inline std::string rgb(const QColor& c)
{
    return QStringLiteral("(%1, %2, %3, a%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha()).toStdString();
}
