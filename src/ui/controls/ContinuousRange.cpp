/*
 * Converts between a value and its whole slider step, and formats values as text.
 */
#include "ui/controls/ContinuousRange.h"

#include <algorithm>
#include <cmath>

int ContinuousRange::position(double value) const
{
    const double clamped = std::clamp(value, minimum, maximum);
    // In a range of 0.5 to 2, the value 1 lands on step 3333, which value() reads back as 0.99995.
    // The maximum must lie above the minimum, as their difference divides.
    return int(std::lround((clamped - minimum) / (maximum - minimum) * steps));
}

double ContinuousRange::value(int position) const
{
    return std::clamp(minimum + double(position) / steps * (maximum - minimum), minimum, maximum);
}

QString roundedValueText(double value, double multiplier, const QString& unit)
{
    const double scaled = value * multiplier;
    // Checked first, because llround() has no defined result for infinity or NaN.
    return QString::number(std::isfinite(scaled) ? std::llround(scaled) : 0) + unit;
}
