/*
 * Hashes the clean-up records and turns findings into a plan. The hash of a finding folds in those
 * of its category and items. The plan keeps the order of the findings and of their items, dropping
 * what is unselected or excluded.
 */
#include "tools/disk/CleanupRecords.h"

size_t qHash(const CleanupCategory::ProjectFolder& folder, size_t seed)
{
    return qHashMulti(seed, folder.name, folder.marker);
}

size_t qHash(const CleanupCategory& category, size_t seed)
{
    // Equal categories share their identity and texts, which is all the hash needs.
    return qHashMulti(seed, category.id, category.title, category.detail, category.symbol, category.folders,
                      int(category.source.index()), int(category.removal), category.selectedByDefault);
}

size_t qHash(const CleanupItem& item, size_t seed)
{
    // Whether a date is present is hashed apart from its value, since a missing date and one at
    // the epoch both give 0 milliseconds.
    return qHashMulti(seed, item.url, item.size, item.lastUsed.has_value(),
                      item.lastUsed ? item.lastUsed->toMSecsSinceEpoch() : 0);
}

size_t qHash(const CleanupFinding& finding, size_t seed)
{
    return qHashMulti(seed, finding.category, finding.items, finding.unreadable);
}

QList<CleanupItem> includedItems(const QList<CleanupItem>& items, const QSet<QUrl>& excluded)
{
    QList<CleanupItem> kept;
    for (const CleanupItem& item : items)
        if (!excluded.contains(item.url))
            kept.append(item);
    return kept;
}

QList<CleanupPlanEntry> cleanupPlan(const QList<CleanupFinding>& findings, const QSet<QString>& selected,
                                    const QSet<QUrl>& excluded)
{
    QList<CleanupPlanEntry> plan;
    for (const CleanupFinding& finding : findings) {
        if (!selected.contains(finding.category.id))
            continue;
        QList<CleanupItem> items = includedItems(finding.items, excluded);
        // The category is copied along because removal needs its folders and its removal kind.
        if (!items.isEmpty())
            plan.append({finding.category, std::move(items)});
    }
    return plan;
}
