#pragma once

#include <QRegularExpression>
#include <QString>

#include <expected>

// A compiled regular expression, or why its pattern is invalid ("missing closing
// parenthesis at offset 4"). Compiled here once, so a caller never matches with
// an expression that silently matches nothing.
std::expected<QRegularExpression, QString>
makeRegularExpression(const QString& pattern,
                      QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption);
