#pragma once

#include <QString>

#include <optional>

// Re-writes a JSON array or object with one member per line, nested levels
// indented by two spaces, object keys sorted and "/" left unescaped. Numbers
// keep the text they were written with (a parse into doubles would change
// integers past 2^53). None for anything that is not strict JSON with an
// array or object at the top, or that nests deeper than maximumDepth.
std::optional<QString> formatJSONSortingKeys(QStringView text);

inline constexpr int jsonFormatterMaximumDepth = 512;
