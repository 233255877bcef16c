/*
 * Checks the rules that decide where a window goes and how window actions are named, by feeding in
 * literal rectangles, keys and strings and comparing exact results. Frame comparison, window
 * matching, column ordering and preset targets are tested as plain functions of their arguments.
 * RestoreMemory and ScreenGeometryCache carry state from call to call, so the order of statements
 * in their tests is part of what is tested. The title test depends on order too: localizedTitle
 * takes its language from outside its arguments, and its expectations follow the latest
 * setLanguage.
 */
#include "platform/SettingsStore.h"
#include "services/localization/LocalizationCenter.h"
#include "tools/windows/ManagedWindow.h"
#include "tools/windows/RestoreMemory.h"
#include "tools/windows/ScreenGeometryCache.h"
#include "tools/windows/WindowAction.h"
#include "tools/windows/WindowResizePreset.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace WindowRulesTestFile {

TEST(FrameWriteKind, WritesOnlyWhatChangedBeyondTheTolerances)
{
    const QRectF target(100, 100, 800, 600);
    struct Case {
        std::optional<QRectF> current;
        int kind;
    };
    // The kinds combine as bits: 1 writes the position, 2 the size, 3 both and 0 nothing. An
    // unknown current frame gives 3. The 101.5 row is off by more than the axis tolerance of 1,
    // yet gives 0 because the whole frame lies within the first tolerance of 2.
    const Case cases[] = {
        {std::nullopt, 3},
        {QRectF(101.5, 100, 800, 600), 0},
        {QRectF(100, 100, 795, 600), 2},
        {QRectF(95, 100, 800, 600), 1},
        {QRectF(50, 100, 800, 600), 1},
        {QRectF(100, 100, 700, 600), 2},
        {QRectF(100, 95, 795, 600), 3},
        {QRectF(95, 100, 795, 600), 3},
        // Within the axis tolerance a coordinate counts as unchanged.
        {QRectF(101, 100, 795, 600), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameWriteKind(c.current, target, 2, 1), c.kind)
            << (c.current ? c.current->x() : -1) << " " << (c.current ? c.current->width() : -1);
}

TEST(WindowMatching, ScoresFrameDistanceWithATitleBonusBelow40)
{
    const QRectF hint(100, 100, 800, 600);
    const QRectF off35(110, 90, 805, 610); // 10 + 10 + 5 + 10
    EXPECT_EQ(windowMatchScore(off35, hint, true), 25);
    EXPECT_EQ(windowMatchScore(off35, hint, false), 35);
    // 20 for x plus 20 for width is exactly 40, where a matching title no longer takes off the 10
    // that turned 35 into 25.
    const QRectF off40(120, 100, 820, 600);
    EXPECT_EQ(windowMatchScore(off40, hint, true), 40);
    EXPECT_TRUE(isWindowMatch(120));
    EXPECT_FALSE(isWindowMatch(121));
}

TEST(RestoreMemory, GivesTheFrameFromBeforeTheFirstPlacementWhileTheWindowStaysPut)
{
    RestoreMemory<int> memory(40);
    const QRectF before(10, 10, 500, 400), left(0, 0, 600, 800), right(600, 0, 600, 800);
    memory.remember(1, before, left);
    // This placement starts from the frame the first one left, so the entry keeps `before` as its
    // original and only its placed frame moves on to `right`.
    memory.remember(1, left, right);
    // A shift of 20 is within the tolerance of 24. A successful take also removes the entry, so
    // the next query finds nothing although its frame fits exactly.
    EXPECT_EQ(memory.takeOriginal(1, right.translated(20, 0), 24), before);
    EXPECT_EQ(memory.takeOriginal(1, right, 24), std::nullopt);

    // Moved by the user past the tolerance: nothing, and the memory is gone.
    memory.remember(2, before, left);
    EXPECT_EQ(memory.takeOriginal(2, left.translated(30, 0), 24), std::nullopt);
    EXPECT_EQ(memory.takeOriginal(2, left, 24), std::nullopt);
}

TEST(RestoreMemory, ForgetsTheLeastRecentlyRecordedWindowBeyondItsCapacity)
{
    const QRectF a(0, 0, 400, 300), b(10, 10, 400, 300);
    RestoreMemory<int> memory(40);
    for (int key = 1; key <= 40; ++key)
        memory.remember(key, a, b);
    // The frame before this placement equals the one already placed, so the original stays `a`, as
    // the take for key 1 shows below.
    memory.remember(1, b, b); // recorded again: now the most recent
    memory.remember(41, a, b);
    EXPECT_EQ(memory.size(), 40);
    EXPECT_EQ(memory.takeOriginal(2, b, 24), std::nullopt);
    EXPECT_EQ(memory.takeOriginal(1, b, 24), a);
    EXPECT_EQ(memory.takeOriginal(41, b, 24), a);
}

TEST(ScreenGeometry, LayoutOrderGroupsColumnsByChainedLeftEdges)
{
    struct Case {
        QList<QRectF> frames;
        QList<int> order;
    };
    // Each order lists indices into `frames`. In the 21 px case the left screen comes first
    // although it is lower; in the chained case the tops 0, 600 and 1200 give 0, 2, 1, and the
    // screen at 2000 follows although its top is the highest.
    const Case cases[] = {
        // 12 px apart: one column, top to bottom.
        {{{12, 0, 1920, 1080}, {0, -1080, 1920, 1080}}, {1, 0}},
        // 21 px apart: left to right.
        {{{21, -1080, 1920, 1080}, {0, 0, 1920, 1080}}, {1, 0}},
        // Left edges chained 15 px apart form one column even where the ends are 30 apart.
        {{{30, 0, 800, 600}, {0, 1200, 800, 600}, {15, 600, 800, 600}, {2000, -500, 800, 600}}, {0, 2, 1, 3}},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(screenLayoutOrder(c.frames), c.order);
}

TEST(ScreenGeometry, SnapshotOrdersScreensAndKeepsThePrimaryHeight)
{
    int reads = 0;
    // The right-hand screen is listed first to tell reading order from layout order: primaryHeight
    // comes from the first one read, 1024, while the snapshot's lists run left to right and start
    // with id 66.
    QList<X11ScreenArea> areas{{77, {1920, 0, 1280, 1024}, {1920, 0, 1280, 1000}}, {66, {0, 0, 1920, 1080}, {0, 30, 1920, 1050}}};
    ScreenGeometryCache cache([&] {
        ++reads;
        return areas;
    });
    auto snapshot = cache.current();
    EXPECT_EQ(snapshot.primaryHeight, 1024);
    ASSERT_EQ(snapshot.screensWithIDs.size(), 2);
    EXPECT_EQ(snapshot.screensWithIDs[0].id, 66u);
    EXPECT_EQ(snapshot.visibleAreas, (QList<QRectF>{{0, 30, 1920, 1050}, {1920, 0, 1280, 1000}}));
    cache.current();
    EXPECT_EQ(reads, 1);
    areas.clear();
    // The reader sees `areas` by reference, but the cache keeps its old snapshot until it is
    // invalidated. With no screens the height becomes 1080, not the earlier 1024.
    cache.invalidate();
    snapshot = cache.current();
    EXPECT_EQ(snapshot.primaryHeight, 1080);
    EXPECT_TRUE(snapshot.screensWithIDs.isEmpty());

    // The screen under a point: containing it, else within 2 px, else the first.
    const QList<X11ScreenArea> two{{1, {0, 0, 1000, 800}, {0, 20, 1000, 780}}, {2, {1000, 0, 800, 600}, {1000, 0, 800, 600}}};
    EXPECT_EQ(screenContext({1500, 300}, two)->visibleFrame, QRectF(1000, 0, 800, 600));
    // y = 601 is 1 px below the second screen, so that screen still counts. At y = 700 the gap is
    // 100 px and the first screen is returned, although the second is nearer.
    EXPECT_EQ(screenContext({1500, 601}, two)->frame, QRectF(1000, 0, 800, 600));
    EXPECT_EQ(screenContext({1500, 700}, two)->frame, QRectF(0, 0, 1000, 800));
    EXPECT_EQ(screenContext({0, 0}, two)->screenFrames.size(), 2);
    EXPECT_FALSE(screenContext({0, 0}, {}));
    // The frame spans x 900 to 1300, so 100 px of its width lie on the first screen and 300 px on
    // the second.
    EXPECT_EQ(visibleFrameOverlappingMost({900, 0, 400, 100}, two), QRectF(1000, 0, 800, 600));
    EXPECT_FALSE(visibleFrameOverlappingMost({0, 0, 10, 10}, {}));
}

TEST(WindowActionNames, StoredFormsTitlesAndFractionSuffixes)
{
    using namespace WindowActions;
    EXPECT_EQ(allCases().size(), 16);
    EXPECT_EQ(rememberableActions().last(), WindowAction::center);
    EXPECT_EQ(fromRawValue(QStringLiteral("maximize")), WindowAction::maximize);
    EXPECT_EQ(fromRawValue(QStringLiteral("Maximize")), std::nullopt);
    EXPECT_EQ(fromRawValue(QStringLiteral("none")), std::nullopt);
    for (WindowAction action : allCases())
        EXPECT_EQ(fromRawValue(rawValue(action)), action);

    // Declared before the store so that it is destroyed after it; the directory must exist for as
    // long as the store may use its file.
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("Brimora.conf")));
    LocalizationCenter l10n(store, [] { return QStringList{QStringLiteral("en-US")}; });
    l10n.setLanguage(AppLanguage::english);
    EXPECT_EQ(localizedTitle(WindowAction::topLeft, 4), QStringLiteral("Top Left (1/4)"));
    EXPECT_EQ(localizedTitle(WindowAction::maximize, 2), QStringLiteral("Maximize"));
    EXPECT_EQ(localizedTitle(WindowAction::rightHalf, 0), QStringLiteral("Right Half"));
    EXPECT_EQ(localizedTitle(WindowAction::leftHalf, 5), QStringLiteral("Left Half"));
    l10n.setLanguage(AppLanguage::vietnamese);
    EXPECT_EQ(localizedTitle(WindowAction::topLeft, 4), QStringLiteral("Trên trái (1/4)"));
    EXPECT_EQ(localizedTitle(WindowAction::restore, std::nullopt), QStringLiteral("Khôi phục vị trí"));
    l10n.setLanguage(AppLanguage::english);
}

TEST(WindowResizePresets, LabelsSizesAndTargets)
{
    using namespace WindowResizePresets;
    ASSERT_EQ(allCases().size(), 5);
    EXPECT_EQ(allCases().front(), WindowResizePreset::hd16x9);
    EXPECT_EQ(rawValue(WindowResizePreset::vertical9x16), QString::fromUtf8("9:16 (540×960)"));
    EXPECT_EQ(fromRawValue(QString::fromUtf8("1:1 (900×900)")), WindowResizePreset::square1x1);
    // The stored form uses the multiplication sign, so a plain letter x does not match.
    EXPECT_EQ(fromRawValue(QStringLiteral("1:1 (900x900)")), std::nullopt);

    const QRectF wide(0, 25, 2560, 1415);
    // The preset keeps the window's centre, (800, 500): 800 - 640 = 160 and 500 - 360 = 140. On
    // the 900 px high screen below, the height is cut from 960 to 900 and the top moves from 50 to
    // 0 to stay on screen.
    EXPECT_EQ(targetFrame(WindowResizePreset::hd16x9, {300, 100, 1000, 800}, {wide}), QRectF(160, 140, 1280, 720));
    // A screen lower than the preset: the window fills its height.
    EXPECT_EQ(targetFrame(WindowResizePreset::vertical9x16, {300, 100, 1000, 800}, {QRectF(0, 0, 1440, 900)}),
              QRectF(530, 0, 540, 900));
}

} // namespace WindowRulesTestFile
