#include "tools/metadata/MetadataAuditReport.h"

#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"

#include <QStringList>

const MetadataAuditReport& MetadataAuditReport::empty()
{
    static const MetadataAuditReport report;
    return report;
}

QString MetadataAuditReport::localizedCategoryList() const
{
    return localizedCategoryList(LocalizationCenter::shared());
}

QString MetadataAuditReport::localizedCategoryList(const LocalizationCenter& l10n) const
{
    QStringList titles;
    for (MetadataCategory category : categories)
        titles.append(l10n.localized(title(category)));
    return titles.join(QStringLiteral(", "));
}

QString MetadataAuditReport::resultNote() const
{
    return resultNote(LocalizationCenter::shared());
}

QString MetadataAuditReport::resultNote(const LocalizationCenter& l10n) const
{
    if (!categories.isEmpty())
        return formatText(l10n.localized(QStringLiteral("Removed: %@")), {localizedCategoryList(l10n)});
    if (itemCount < 1)
        return l10n.localized(QStringLiteral("No metadata found — file is already clean"));
    return l10n.localized(QStringLiteral("Removed embedded metadata"));
}

size_t qHash(const MetadataAuditReport& report, size_t seed)
{
    for (MetadataCategory category : report.categories)
        seed = qHash(category, seed);
    return ::qHash(report.itemCount, seed);
}
