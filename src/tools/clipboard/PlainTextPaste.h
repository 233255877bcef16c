#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The text a plain-text paste types: never for copied files; the plain string
// when it has one, else the text of the RTF form. HTML is never converted.
std::optional<QString> plainTextForPaste(const std::optional<QString>& string, const std::optional<QByteArray>& rtf,
                                         bool hasFileURLs);

// The plain text of an RTF document: groups, \par, \line, \tab, \uN,
// \'hh (Windows-1252) and the usual destinations that hold no body text.
// None when the data is not RTF, nests deeper than a sane document, is
// larger than maxRTFBytes, or ends inside a group.
std::optional<QString> plainTextFromRTF(const QByteArray& rtf);
inline constexpr qsizetype maxRTFBytes = 25'000'000;
