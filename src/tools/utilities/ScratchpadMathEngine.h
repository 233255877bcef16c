#pragma once

#include <QList>
#include <QString>

#include <optional>

// Reads the scratchpad's notes line by line: a line that reads as arithmetic
// (with "." or "," as thousands separator or decimal point, magnitude
// suffixes such as "k", "tr" and "tỷ", percent adjustments and "of") gets a
// value; every other line is a note. Pure functions, safe on any thread.
namespace ScratchpadMathEngine {

// One calculable line.
struct LineResult {
    int id = 0;        // lineIndex + 1
    int lineIndex = 0; // 0-based
    QString expression; // the line as typed, trimmed
    double value = 0;  // always finite

    bool operator==(const LineResult&) const = default;
};

struct DocumentEvaluation {
    QList<LineResult> lineResults;
    // The sum in line order, only with two or more results.
    std::optional<double> total;

    bool operator==(const DocumentEvaluation&) const = default;
};

DocumentEvaluation evaluateDocument(const QString& text);
// None: the line is a note.
std::optional<double> evaluateLine(const QString& line);
// Grouped, 0 to 4 fraction digits, in the user's locale; a given separator
// replaces the locale's.
QString format(double value, const std::optional<QString>& groupingSeparator = std::nullopt,
               const std::optional<QString>& decimalSeparator = std::nullopt);

// The steps behind them, for callers that need one alone.
std::optional<double> evaluateExpression(const QString& text, bool allowBareValue);
// A literal of ASCII digits, "." and ","; a following suffix makes a lone
// separator a decimal one.
std::optional<double> parseNumber(const QString& literal, bool followedBySuffix);
std::optional<double> suffixMultiplier(const QString& suffix);
// format in the named ICU locale ("en_US", "de_DE").
QString formatInLocale(double value, const QString& localeName,
                       const std::optional<QString>& groupingSeparator = std::nullopt,
                       const std::optional<QString>& decimalSeparator = std::nullopt);

} // namespace ScratchpadMathEngine
