#pragma once

#include <QList>
#include <QString>

#include <initializer_list>
#include <variant>

// Fills a user-text format ("Unsupported file: %@ …") in one pass, so text that
// comes in through an argument is never read as a format itself.
//   %@ text, %d %i %ld %lld %u %lu integers, %f %.Nf numbers, %% a percent sign;
//   %N$@ (and %N$d …) take the N-th argument, so a translation may reorder them.
// A specifier without a matching argument is left as written.
using TextArg = std::variant<QString, qint64, double>;

QString formatText(const QString& format, const QList<TextArg>& args);
QString formatText(const QString& format, std::initializer_list<TextArg> args);
