#pragma once

#include "ui/controls/ContinuousRange.h"

#include <QString>

#include <optional>

// The numeric and text rules of the PDF Studio's settings panels, kept pure
// so their tables can be checked without a window.
namespace PDFPanelRules {

// What stops "Protect PDF", as its English text (not yet looked up); nothing
// when the form may be submitted. Emptiness is tested on the text as typed.
std::optional<QString> protectProblem(const QString& userPassword, const QString& ownerPassword,
                                      const QString& currentPassword, bool isLocked);
// What stops "Unlock PDF", as its English text.
std::optional<QString> unlockProblem(const QString& password);

// The export quality slider: 0.2 to 1.0.
inline constexpr ContinuousRange qualityRange{0.2, 1.0};
// round(quality × 100), halves away from zero, and "%".
QString qualityPercentText(double quality);

// "200 DPI": the value as a whole number.
QString dpiTitle(double dpi);
// "Screen" for exactly 144, "Crisp" for exactly 200, "Print" otherwise (English).
QString dpiSubtitle(double dpi);
// "24 pt", not looked up.
QString marginSubtitle(double margin);

} // namespace PDFPanelRules
