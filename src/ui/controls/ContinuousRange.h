#pragma once

#include <QString>

// A continuous slider over [minimum, maximum] on a fine whole-step range, so
// any stored value shows where it lies.
struct ContinuousRange {
    double minimum = 0;
    double maximum = 1;
    static constexpr int steps = 10000;
    int position(double value) const;
    double value(int position) const;
};

// value × multiplier rounded to a whole number, halves away from zero, then
// unit. A value that is not a finite number reads 0.
QString roundedValueText(double value, double multiplier, const QString& unit);
