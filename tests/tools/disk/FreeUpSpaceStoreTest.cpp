// The store's clean-up flow, hand-over and purge over a generated home.
#include "tools/disk/StoreFixture.h"

#include "framework/ByteCountFormatter.h"
#include "framework/ToolIDs.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace FreeUpSpaceStoreTestFile {

namespace {

// Runs the real store over a generated home directory and checks what it publishes: findings,
// selection, status line, toasts, explorer root and tab. A test starts work, polls with waitUntil
// until the store is idle or the toast has come, and then compares the state with figures worked
// out from the findings or with the files left on disk. Where something must not happen, such as a
// second toast, holdsFor watches for a while instead. Scans, cleaning and purges share the store's
// busy state, so the order of calls and waits is part of what is tested.
QString bytes(qint64 n) { return sharedByteCountFormatter().string(n); }

// Adds up every item of every finding, whether its category is selected or not, as the scan's
// status line does.
qint64 total(const QList<CleanupFinding>& findings)
{
    qint64 sum = 0;
    for (const CleanupFinding& finding : findings)
        for (const CleanupItem& item : finding.items)
            sum += item.size;
    return sum;
}

// Build caches (selected by default), app caches (not), an installer (not);
// the developer caches are selected by default but stay empty.
void fillHome(const CleanupHome& home)
{
    ASSERT_TRUE(home.sh("mkdir -p cache/ccache cache/someapp Downloads\n"
                        "fallocate -l 40K cache/ccache/keep && fallocate -l 20K cache/ccache/gone\n"
                        "fallocate -l 12K cache/ccache/clean\n"
                        "fallocate -l 24K cache/someapp/blob && fallocate -l 8K Downloads/tool.iso"));
}

// lstat does not follow links, so a link whose target is gone still counts as present. Any error
// reads as absent, not just a missing file.
bool present(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// Builds the URL from text alone and does not look at the disk, so it also works for a path that
// is already gone.
QUrl itemURL(const StoreFixture& f, const QString& relative)
{
    return QUrl::fromLocalFile(f.home.path() + QLatin1Char('/') + relative);
}

} // namespace

TEST(FreeUpSpaceStore, CleanupScanPublishesTheCatalogueWithTheDefaultSelectionAndAToast)
{
    StoreFixture f;
    fillHome(f.home);
    f.store.startCleanupScan(true);
    // Busy from the moment the call returns, so a wait for the end cannot succeed before the work
    // has begun.
    EXPECT_TRUE(f.store.isScanning());
    EXPECT_TRUE(f.store.isBusy());
    // Both conditions are needed: the end of the scan alone does not promise that the toast has
    // been recorded.
    ASSERT_TRUE(waitUntil([&] { return !f.store.isScanning() && !f.toastTokens.isEmpty(); }));

    QStringList ids;
    for (const CleanupFinding& finding : f.store.findings())
        ids.append(finding.category.id);
    QStringList catalogue;
    for (const CleanupCategory& category : CleanupCategory::catalog(f.home.path()))
        catalogue.append(category.id);
    EXPECT_EQ(catalogue.size(), 7);
    // The lists are compared in order, and categories with nothing found must be there too: the
    // findings mirror the whole catalogue.
    EXPECT_EQ(ids, catalogue);
    // The developer caches are selected by default as well but are empty here, so the default
    // selection leaves out categories with nothing to clean.
    EXPECT_EQ(f.store.selectedCategoryIDs(), QSet<QString>{QStringLiteral("xcode-build")});

    const QString status = QStringLiteral("Found %1 across 7 categories.").arg(bytes(total(f.store.findings())));
    EXPECT_EQ(f.store.statusMessage(), status);
    // The files come to 104 × 1024 = 106,496 bytes, a little above this bound. It guards against a
    // status line that matches because both sides are zero.
    EXPECT_GT(total(f.store.findings()), 100'000);
    ASSERT_NE(f.lastToast(), nullptr);
    EXPECT_EQ(f.lastToast()->title, QStringLiteral("Cleanup Scan Complete"));
    EXPECT_EQ(f.lastToast()->subtitle, status);
    EXPECT_EQ(f.lastToast()->symbol, QStringLiteral("externaldrive.badge.minus"));
    // The navigation shows home, so the user is not looking at the result.
    EXPECT_EQ(f.lastToast()->actionTitle, QStringLiteral("View Results"));
}

TEST(FreeUpSpaceStore, StatusLinesAndTabTitlesBuiltAtRunTimeAreInVietnamese)
{
    StoreFixture f;
    // The language is set before the scan because the status line is put together when the scan
    // ends, not when it is shown.
    f.toasts.l10n.setLanguage(AppLanguage::vietnamese);
    // An empty home: nothing found, the size the formatter writes for zero.
    f.store.startCleanupScan(true);
    ASSERT_TRUE(waitUntil([&] { return !f.store.isScanning() && !f.toastTokens.isEmpty(); }));
    EXPECT_EQ(f.store.statusMessage(), QStringLiteral("Tìm thấy 0 KB trong 7 danh mục."));
    ASSERT_NE(f.lastToast(), nullptr);
    EXPECT_EQ(f.lastToast()->title, QStringLiteral("Đã quét dọn dẹp xong"));
    // toString gives the English title, which serves as the key for the translation; a changed
    // title would lose its entry.
    const struct {
        FreeUpSpaceStore::Tab tab;
        const char* title;
    } tabs[] = {{FreeUpSpaceStore::Tab::cleanup, "Giải phóng dung lượng"},
                {FreeUpSpaceStore::Tab::explorer, "Khám phá dung lượng"},
                {FreeUpSpaceStore::Tab::runningApps, "Ứng dụng đang chạy & RAM"}};
    for (const auto& row : tabs)
        EXPECT_EQ(f.toasts.l10n.localized(FreeUpSpaceStore::toString(row.tab)), QString::fromUtf8(row.title));
    f.toasts.l10n.setLanguage(AppLanguage::english);
}

TEST(FreeUpSpaceStore, ToastOffersNoActionWhileTheUserLooksAndTheActionOpensTheTab)
{
    StoreFixture f;
    // With the tool selected, its clean-up tab open and the application active, the user is
    // already looking at the result, so the toast has no button.
    f.navigation.setSelection(SidebarSelection::tool(ToolID::freeUpSpace));
    f.store.startCleanupScan(true);
    ASSERT_TRUE(waitUntil([&] { return f.toastTokens.size() == 1; }));
    EXPECT_EQ(f.lastToast()->actionTitle, std::nullopt);

    // Now all three differ: the application is inactive, another tab is set and the sidebar shows
    // home.
    f.active = false;
    f.store.setTab(FreeUpSpaceStore::Tab::explorer);
    f.navigation.setSelection(SidebarSelection::home());
    f.store.startCleanupScan(true);
    ASSERT_TRUE(waitUntil([&] { return f.toastTokens.size() == 2; }));
    ASSERT_EQ(f.lastToast()->actionTitle, QStringLiteral("View Results"));
    // The closure is the test's own, run through the toast controller with the current token.
    // revealTab has to do two things, which the next lines read: set the store's tab and select
    // the tool in the sidebar.
    f.toasts.controller.performAction([&] { f.store.revealTab(FreeUpSpaceStore::Tab::cleanup); },
                                      f.toasts.controller.currentToken(), true);
    EXPECT_EQ(f.store.tab(), FreeUpSpaceStore::Tab::cleanup);
    EXPECT_EQ(f.navigation.selection().toolID, ToolID::freeUpSpace);
}

TEST(FreeUpSpaceStore, TwoQuickStartsPublishOnlyTheSecondRun)
{
    StoreFixture f;
    fillHome(f.home);
    int published = 0;
    bool clearedEarly = false;
    QObject::connect(&f.store, &FreeUpSpaceStore::changed, &f.store, [&] {
        if (!f.store.findings().isEmpty())
            ++published;
        // Remembers any change signal that came with no findings while the scan already counted as
        // over. A page redrawn at that moment would show an empty result.
        clearedEarly = clearedEarly || (f.store.findings().isEmpty() && !f.store.isScanning());
    });
    f.store.startCleanupScan(true);
    // No wait between the two starts, so the first run is still under way when the second takes
    // its place.
    f.store.startCleanupScan(true);
    EXPECT_TRUE(f.store.isScanning());
    ASSERT_TRUE(waitUntil([&] { return !f.store.isScanning() && !f.toastTokens.isEmpty(); }));
    // A late toast from the first run would come after the second one's, so the count is watched
    // for another 400 ms.
    EXPECT_TRUE(holdsFor(400, [&] { return f.toastTokens.size() == 1; }));
    EXPECT_FALSE(clearedEarly) << "isScanning went false before the findings came";
    EXPECT_EQ(f.store.findings().size(), 7);
}

TEST(FreeUpSpaceStore, CleaningReportsTotalsAndTheFirstFailureThenRescansSilently)
{
    StoreFixture f;
    fillHome(f.home);
    f.store.startCleanupScan(true);
    ASSERT_TRUE(waitUntil([&] { return !f.store.isScanning() && f.toastTokens.size() == 1; }));

    // Nothing selected: nothing happens, the status stays.
    f.store.setSelectedCategoryIDs({});
    f.store.setStatusMessage(QStringLiteral("before"));
    // With no category selected the call returns without starting and without touching the status
    // line.
    f.store.cleanSelected();
    EXPECT_FALSE(f.store.isCleaning());
    EXPECT_EQ(f.store.statusMessage(), QStringLiteral("before"));

    f.store.setSelectedCategoryIDs({QStringLiteral("xcode-build"), QStringLiteral("downloads-installers")});
    f.store.setExcludedItemURLs({itemURL(f, "cache/ccache/keep")});
    // The expected totals are added up from the findings. By file size, permanent is gone and
    // clean, 20 + 12 = 32 KiB, with keep left out as excluded; trash is the 8 KiB installer.
    qint64 permanent = 0;
    qint64 trash = 0;
    for (const CleanupFinding& finding : f.store.findings())
        for (const CleanupItem& item : finding.items) {
            if (finding.category.id == "xcode-build" && !item.url.path().endsWith("/keep"))
                permanent += item.size;
            if (finding.category.id == "downloads-installers")
                trash += item.size;
        }
    const auto [trashTotal, permanentTotal, sum] = f.store.selectedTotals();
    EXPECT_EQ(trashTotal, trash);
    EXPECT_EQ(permanentTotal, permanent);
    EXPECT_EQ(sum, trash + permanent);
    // Removed after the scan, so the store still lists it and meets the failure when it tries to
    // delete it.
    ASSERT_TRUE(QFile::remove(f.home.cache() + "/ccache/gone"));
    qint64 goneSize = 0;
    // Index 1 is the build caches, by the catalogue's order. The size is needed because the status
    // line must not count a file the clean-up did not delete itself.
    for (const CleanupItem& item : f.store.findings()[1].items)
        if (item.url.path().endsWith("/gone"))
            goneSize = item.size;
    ASSERT_GT(goneSize, 0);

    f.store.cleanSelected();
    EXPECT_TRUE(f.store.isCleaning());
    // The Trash shares the flag with cleaning: it waits its turn.
    f.store.emptyTrash();
    // Starting the clean-up cleared the earlier "before", and the call to empty the Trash left no
    // message of its own.
    EXPECT_EQ(f.store.statusMessage(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return f.idle() && f.store.statusMessage().has_value(); }));

    // Deleted for good is 32 - 20 = 12 KiB. The failure is added as the item's name and the
    // system's text for ENOENT, and the rest of the clean-up still went through.
    const QString expected = QStringLiteral("Moved %1 to Trash, deleted %2 permanently. gone: %3")
                                 .arg(bytes(trash), bytes(permanent - goneSize), QString::fromLocal8Bit(strerror(ENOENT)));
    // Read after the rescan has ended, so the rescan must not replace the clean-up's report with a
    // "Found" line.
    EXPECT_EQ(f.store.statusMessage(), expected);
    EXPECT_TRUE(present(f.home.cache() + "/ccache/keep"));
    EXPECT_FALSE(present(f.home.cache() + "/ccache/clean"));
    EXPECT_FALSE(present(f.home.path() + "/Downloads/tool.iso"));
    // The installer was moved and not deleted: it now lies in the Trash of the generated home's
    // data folder.
    EXPECT_TRUE(present(f.home.data() + "/Trash/files/tool.iso"));
    // The silent rescan: a fresh default selection, no exclusions, no second toast.
    EXPECT_TRUE(f.store.excludedItemURLs().isEmpty());
    EXPECT_EQ(f.store.selectedCategoryIDs(), QSet<QString>{QStringLiteral("xcode-build")});
    // Just keep is left. It survived because it was excluded, and the fresh scan finds it again
    // with the exclusion gone.
    EXPECT_EQ(f.store.findings()[1].items.size(), 1);
    EXPECT_TRUE(holdsFor(300, [&] { return f.toastTokens.size() == 1; }));
}

TEST(FreeUpSpaceStore, HandOverExploresOncePerRevisionAndOncePerProcessWithout)
{
    StoreFixture f;
    ASSERT_TRUE(f.home.sh("mkdir -p one two && fallocate -l 8K one/f && touch plain"));
    const QUrl plain = itemURL(f, "plain");
    const QUrl one = itemURL(f, "one");
    const QUuid revision = QUuid::createUuid();
    int scans = 0;
    // Counts the steps from not exploring to exploring. The closure keeps the last state in a
    // variable of its own, so several change signals during one scan count once.
    QObject::connect(&f.store, &FreeUpSpaceStore::changed, &f.store, [&, exploring = false]() mutable {
        if (f.store.isExploring() && !exploring)
            ++scans;
        exploring = f.store.isExploring();
    });

    f.store.handleInitialFiles({plain, one}, revision, std::nullopt);
    EXPECT_EQ(f.store.tab(), FreeUpSpaceStore::Tab::explorer);
    EXPECT_EQ(f.store.explorerRoot(), one) << "the first folder, not the file before it";
    ASSERT_TRUE(waitUntil([&] { return f.idle() && f.store.diskScan(); }));
    // The same revision again is a repeat of the same hand-over: nothing starts, so the store is
    // idle with no wait.
    f.store.handleInitialFiles({one}, revision, std::nullopt);
    EXPECT_TRUE(f.idle());
    // A new revision explores again even though the folder is the same, which makes the second
    // scan.
    f.store.handleInitialFiles({one}, QUuid::createUuid(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return f.idle(); }));
    EXPECT_EQ(scans, 2);

    // The first hand-over without a revision does explore, the third scan. The next one without a
    // revision keeps the root "two" and starts nothing, but still moves to the tab it names.
    f.store.handleInitialFiles({itemURL(f, "two")}, std::nullopt, std::nullopt);
    EXPECT_EQ(f.store.explorerRoot(), itemURL(f, "two"));
    ASSERT_TRUE(waitUntil([&] { return f.idle(); }));
    f.store.handleInitialFiles({one}, std::nullopt, QStringLiteral("ram"));
    EXPECT_TRUE(f.idle());
    EXPECT_EQ(f.store.explorerRoot(), itemURL(f, "two"));
    EXPECT_EQ(f.store.tab(), FreeUpSpaceStore::Tab::runningApps) << "the subtab applies on every call";
    EXPECT_EQ(scans, 3);
}

TEST(FreeUpSpaceStore, SubtabTextsSelectTabsExactlyOrByShortAlias)
{
    using Tab = FreeUpSpaceStore::Tab;
    struct Case {
        const char* text;
        std::optional<Tab> tab;
    };
    // A full title must match exactly, so "space explorer" selects nothing. The short aliases
    // ignore case, as "EXPLORER" and "RAM" show, and "running-apps" and "RunningApps" name the
    // same tab. A text that matches neither way leaves the tab alone.
    for (const Case& c : {Case{"Space Explorer", Tab::explorer}, Case{"space explorer", std::nullopt},
                          Case{"Running Apps & RAM", Tab::runningApps}, Case{"RAM", Tab::runningApps},
                          Case{"running-apps", Tab::runningApps}, Case{"RunningApps", Tab::runningApps},
                          Case{"EXPLORER", Tab::explorer}, Case{"Free Up Space", Tab::cleanup},
                          Case{"cleanup", std::nullopt}}) {
        // A new fixture for each text, so the tab and the refresh count do not carry over from the
        // case before.
        StoreFixture f;
        // A case that expects a tab starts on a different one: "Free Up Space" starts on the
        // explorer, the others on the clean-up tab.
        const Tab before = c.tab == Tab::cleanup ? Tab::explorer : Tab::cleanup;
        f.store.setTab(before);
        f.store.handleInitialFiles({}, std::nullopt, QString::fromUtf8(c.text));
        EXPECT_EQ(f.store.tab(), c.tab.value_or(before)) << c.text;
        // Arriving on the running apps tab refreshes the list exactly once; the other texts must
        // not refresh it.
        EXPECT_EQ(f.runningAppsRefreshes, c.tab == Tab::runningApps ? 1 : 0) << c.text;
    }
}

TEST(FreeUpSpaceStore, AggressivePurgeEmptiesTheDataOnlyWhenIdle)
{
    StoreFixture f;
    fillHome(f.home);
    f.store.setExplorerRoot(QUrl::fromLocalFile(f.home.cache()));
    f.store.startExplorerScan();
    // Started while the explorer scan may still run; the wait below covers both, so that findings
    // and scan are there for the purge to drop.
    f.store.startCleanupScan(false);
    ASSERT_TRUE(waitUntil([&] { return f.idle(); }));
    // Expansion and exclusion are filled on purpose, or the checks that they are empty after the
    // purge would prove nothing.
    f.store.setExpandedCategoryIDs({QStringLiteral("app-caches")});
    f.store.setExcludedItemURLs({itemURL(f, "cache/someapp")});
    ASSERT_FALSE(f.store.findings().isEmpty());
    ASSERT_TRUE(f.store.diskScan());

    // A soft purge leaves the findings alone even though the store is idle.
    f.purgeCenter.purge(PurgeLevel::soft());
    EXPECT_FALSE(f.store.findings().isEmpty());
    f.store.startCleanupScan(false);
    f.purgeCenter.purge(PurgeLevel::aggressive());
    // This also shows that starting a new scan keeps the old findings until the new ones come.
    EXPECT_FALSE(f.store.findings().isEmpty()) << "a busy store keeps its data";
    ASSERT_TRUE(waitUntil([&] { return f.idle(); }));

    // The status line is a message to the user and not scan data, so it has to survive the purge
    // that empties the rest.
    f.store.setStatusMessage(QStringLiteral("kept"));
    f.purgeCenter.purge(PurgeLevel::aggressive());
    EXPECT_TRUE(f.store.findings().isEmpty());
    EXPECT_TRUE(f.store.selectedCategoryIDs().isEmpty());
    EXPECT_TRUE(f.store.expandedCategoryIDs().isEmpty());
    EXPECT_TRUE(f.store.excludedItemURLs().isEmpty());
    EXPECT_FALSE(f.store.diskScan());
    // The path through the explorer refers to nodes of the scan, so it has to go together with it.
    EXPECT_TRUE(f.store.pathStack().isEmpty());
    EXPECT_EQ(f.store.statusMessage(), QStringLiteral("kept"));
}

} // namespace FreeUpSpaceStoreTestFile
