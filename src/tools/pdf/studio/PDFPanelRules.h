#pragma once

#include <QString>

#include <optional>

// The numeric and text rules of the PDF Studio's settings panels, kept pure
// so their tables can be checked without a window.
namespace PDFPanelRules {

// True at the first user-perceived character that is not ASCII: a CR LF pair
// is ASCII, any other character only as one scalar up to 0x7F. Empty passes.
bool passwordContainsNonASCII(const QString& text);

// What stops "Protect PDF", as its English text (not yet looked up); nothing
// when the form may be submitted. Emptiness is tested on the text as typed.
std::optional<QString> protectProblem(const QString& userPassword, const QString& ownerPassword,
                                      const QString& currentPassword, bool isLocked);
// What stops "Unlock PDF", as its English text.
std::optional<QString> unlockProblem(const QString& password);

// The quality slider works on whole steps; this many per unit of quality lets
// any stored value between 0.2 and 1.0 show where it lies.
inline constexpr int qualitySteps = 10000;
inline constexpr double minimumQuality = 0.2;
inline constexpr double maximumQuality = 1.0;
int qualitySliderValue(double quality);
double qualityFromSlider(int value);
// round(quality × 100), halves away from zero, and "%".
QString qualityPercentText(double quality);

// value × multiplier rounded to a whole number, halves away from zero, then unit.
QString roundedValueText(double value, double multiplier, const QString& unit);

// A continuous slider over [minimum, maximum] on a fine whole-step range.
struct ContinuousRange {
    double minimum = 0;
    double maximum = 1;
    static constexpr int steps = 10000;
    int position(double value) const;
    double value(int position) const;
};

// "200 DPI": the value as a whole number.
QString dpiTitle(double dpi);
// "Screen" for exactly 144, "Crisp" for exactly 200, "Print" otherwise (English).
QString dpiSubtitle(double dpi);
// "24 pt", not looked up.
QString marginSubtitle(double margin);

} // namespace PDFPanelRules
