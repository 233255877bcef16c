/*
 * Cleans a proposed name in a fixed order: trim, drop one image extension, replace forbidden
 * characters, strip dots, dashes and spaces from the ends, then limit the length. For example, "
 * a/:b.png " becomes "a-b".
 */
#include "screenshot/model/ExportFileName.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <optional>

namespace {

bool isForbidden(char32_t scalar)
{
    switch (scalar) {
    case U'/':
    case U'\\':
    case U':':
    case U'*':
    case U'?':
    case U'"':
    case U'<':
    case U'>':
    case U'|':
    case U'\r':
    case U'\n':
    case U'\t':
    case U'\0':
        return true;
    default:
        return false;
    }
}

QString trimmedOf(const QString& text, QStringView characters)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && characters.contains(text[begin]))
        ++begin;
    while (end > begin && characters.contains(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// The first `count` user-perceived characters, or the whole text when it is shorter.
std::optional<QString> leadingCharacters(const QString& text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    qsizetype position = 0;
    while ((position = finder.toNextBoundary()) > 0) {
        // Text of exactly count characters gives no value, as nothing has to be cut; so does
        // shorter text.
        if (++seen == count)
            return position < text.size() ? std::optional(text.left(position)) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

QString sanitizedExportFileName(const QString& name, const QString& fallback)
{
    QString base = name.trimmed();
    const QString lower = base.toLower();
    // At most one extension goes: "shot.png.jpg" becomes "shot.png".
    for (const QLatin1String extension : {QLatin1String(".png"), QLatin1String(".jpg"), QLatin1String(".jpeg")}) {
        if (lower.endsWith(extension)) {
            base = base.left(base.size() - extension.size()).trimmed();
            break;
        }
    }

    QString cleaned;
    bool inForbiddenRun = false;
    // Working on whole code points keeps surrogate pairs together when they are appended.
    for (const char32_t scalar : base.toUcs4()) {
        if (isForbidden(scalar)) {
            if (!inForbiddenRun)
                cleaned += QLatin1Char('-');
            inForbiddenRun = true;
            continue;
        }
        inForbiddenRun = false;
        cleaned += QString::fromUcs4(&scalar, 1);
    }

    static const QString edgeCharacters = QStringLiteral(".- ");
    cleaned = trimmedOf(cleaned, edgeCharacters);
    // The cut can leave a dash, dot or space at the new end, so the ends are trimmed again.
    if (const auto head = leadingCharacters(cleaned, 120))
        cleaned = trimmedOf(*head, edgeCharacters);
    // The fallback is returned as it is, without cleaning.
    return cleaned.isEmpty() ? fallback : cleaned;
}
