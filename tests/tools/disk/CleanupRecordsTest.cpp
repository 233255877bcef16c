// The clean-up plan: selected categories, excluded items, empty entries left out.
#include "tools/disk/CleanupRecords.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace CleanupRecordsTestFile {

namespace {

CleanupItem item(const char* path, qint64 size, std::optional<QDateTime> lastUsed = std::nullopt)
{
    return {QUrl::fromLocalFile(QString::fromLatin1(path)), size, lastUsed};
}

CleanupFinding finding(const char* id, QList<CleanupItem> items)
{
    CleanupCategory category;
    category.id = QString::fromLatin1(id);
    return {category, std::move(items), {}};
}

QUrl url(const char* path) { return QUrl::fromLocalFile(QString::fromLatin1(path)); }

struct PlanCase {
    const char* name;
    QSet<QString> selected;
    QSet<QUrl> excluded;
    // Category id and item paths of each expected entry.
    QList<std::pair<QString, QStringList>> expected;
};

TEST(CleanupPlan, KeepsSelectedIncludedItemsInFindingOrder)
{
    const QList<CleanupFinding> findings{
        finding("a", {item("/h/a1", 30), item("/h/a2", 20), item("/h/a3", 10)}),
        finding("b", {item("/h/b1", 5)}),
        finding("empty", {}),
        finding("c", {item("/h/c1", 7), item("/h/c2", 6)}),
    };
    const QList<PlanCase> cases{
        {"nothing selected", {}, {}, {}},
        {"all selected, in finding order", {"c", "a", "b", "empty"}, {},
         {{"a", {"/h/a1", "/h/a2", "/h/a3"}}, {"b", {"/h/b1"}}, {"c", {"/h/c1", "/h/c2"}}}},
        {"excluded items leave, order stays", {"a"}, {url("/h/a2")}, {{"a", {"/h/a1", "/h/a3"}}}},
        {"every item excluded: no entry", {"a", "b"}, {url("/h/b1")}, {{"a", {"/h/a1", "/h/a2", "/h/a3"}}}},
        {"excluding in an unselected finding changes nothing", {"b"}, {url("/h/a1"), url("/h/c1")},
         {{"b", {"/h/b1"}}}},
        {"selected empty finding: no entry", {"empty"}, {}, {}},
        {"unknown id selected", {"zzz"}, {}, {}},
    };
    for (const PlanCase& c : cases) {
        QList<std::pair<QString, QStringList>> got;
        for (const CleanupPlanEntry& entry : cleanupPlan(findings, c.selected, c.excluded)) {
            QStringList paths;
            for (const CleanupItem& i : entry.items)
                paths.append(i.url.toLocalFile());
            got.append({entry.category.id, paths});
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(CleanupRecords, FindingsAndItemsCompareEveryField)
{
    const QDateTime date = QDateTime::fromSecsSinceEpoch(1700000000);
    EXPECT_NE(item("/h/x", 1), item("/h/x", 1, date)); // no date differs from a date
    EXPECT_EQ(item("/h/x", 1, date), item("/h/x", 1, date));
    EXPECT_NE(item("/h/x", 1, date), item("/h/x", 2, date));

    const CleanupFinding one = finding("a", {item("/h/1", 2), item("/h/2", 1)});
    CleanupFinding swapped = finding("a", {item("/h/2", 1), item("/h/1", 2)});
    EXPECT_NE(one, swapped); // same items, other order
    CleanupFinding unreadable = one;
    unreadable.unreadable.append(url("/h/locked"));
    EXPECT_NE(one, unreadable);
    EXPECT_EQ(one, finding("a", {item("/h/1", 2), item("/h/2", 1)}));
    EXPECT_EQ(qHash(one), qHash(finding("a", {item("/h/1", 2), item("/h/2", 1)})));

    CleanupCategory stale = one.category;
    stale.source = CleanupCategory::StaleProjects{{url("/h/Code")}, {{"node_modules", "package.json"}}, 30};
    CleanupCategory older = stale;
    std::get<CleanupCategory::StaleProjects>(older.source).maxAgeDays = 31;
    EXPECT_NE(one.category, stale);
    EXPECT_NE(stale, older);
}

} // namespace

} // namespace CleanupRecordsTestFile
