#pragma once

#include <QColor>

// "white at 0.2": the colour with its opacity multiplied by the factor.
inline QColor withAlpha(QColor color, double factor)
{
    color.setAlphaF(float(color.alphaF() * factor));
    return color;
}
