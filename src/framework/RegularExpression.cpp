/*
 * Builds the expression and hands it back only when its pattern is valid, otherwise the error text
 * with its offset. A valid one is optimized before it is returned, so the first match doesn't bear
 * that cost.
 */
#include "framework/RegularExpression.h"

std::expected<QRegularExpression, QString> makeRegularExpression(const QString& pattern,
                                                                 QRegularExpression::PatternOptions options)
{
    QRegularExpression expression(pattern, options);
    if (!expression.isValid())
        return std::unexpected(QStringLiteral("%1 at offset %2")
                                   .arg(expression.errorString())
                                   .arg(expression.patternErrorOffset()));
    expression.optimize();
    return expression;
}
