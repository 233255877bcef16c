/*
 * Holds small helpers for image pages: a styled label, a filter for URLs already queued, and a
 * parser that turns the text of a size field into a usable limit or none.
 */
#include "tools/images/pages/ImagePagePieces.h"

#include "services/theme/StudioTextStyle.h"

#include <QLabel>
#include <QRegularExpression>

#include <limits>

QLabel* qualityValueLabel(const ToolTheme& theme, double fontScale, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFont(studioFont(StudioTextStyle::caption, fontScale, QFont::Bold, std::nullopt, true));
    label->setContentsMargins(8, 3, 8, 3);
    label->setStyleSheet(QStringLiteral("border-radius: 8px; background: rgba(%1, %2, %3, 41);")
                             .arg(theme.primary.red())
                             .arg(theme.primary.green())
                             .arg(theme.primary.blue()));
    return label;
}

QList<QUrl> filesNotYetQueued(const QList<QUrl>& incoming, const QList<QUrl>& queued)
{
    QList<QUrl> fresh;
    for (const QUrl& url : incoming) {
        if (!queued.contains(url))
            fresh.append(url);
    }
    return fresh;
}

std::optional<int> effectiveMaxPixelSize(bool enableResize, const QString& maxSizeText)
{
    if (!enableResize)
        return std::nullopt;
    const QString trimmed = maxSizeText.trimmed();
    // Checked before the conversion so that only ASCII digits with an optional sign get through;
    // \z also refuses a trailing line break, which $ would let pass.
    static const QRegularExpression decimal(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (trimmed.isEmpty() || !decimal.match(trimmed).hasMatch())
        return std::nullopt;
    bool inRange = false;
    // Digits too many for 64 bits clear inRange and give no limit, not the maximum.
    const qlonglong value = trimmed.toLongLong(&inRange);
    if (!inRange || value < 1)
        return std::nullopt;
    // Capped before the cast, so the value fits an int: "50000" gives 32768 and "+0800" gives 800.
    return int(std::min<qlonglong>(value, 32768));
}

