#include "services/localization/CountText.h"

#include "services/localization/LocalizationCenter.h"

namespace {

QString filled(QString text, qint64 count)
{
    text.replace(QStringLiteral("(s)"), count == 1 ? QString() : QStringLiteral("s"));
    return text.replace(QStringLiteral("%n"), QString::number(count));
}

} // namespace

QString countText(const LocalizationCenter& l10n, const QString& key, qint64 count)
{
    return filled(l10n.localized(key), count);
}

QString countTextNonisolated(const QString& key, qint64 count)
{
    return filled(LocalizationCenter::localizedNonisolated(key), count);
}
