// The remembered capture area: what is kept, how it survives a relaunch, what a
// damaged settings entry does, and how it lands on today's displays. Also the
// self-timer's values.
#include "platform/SettingsStore.h"
#include "capture/AreaSelectionPrinters.h"
#include "screenshot/capture/CaptureTimerDelay.h"
#include "screenshot/capture/LastCaptureAreaStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <gtest/gtest.h>

namespace {

// The tests read and write this entry directly through SettingsStore, so the string has to equal
// the key LastCaptureAreaStore uses. If the two differ, the on-disk checks look at an entry the
// store never touches.
const QString key = QStringLiteral("brimora.capture.lastArea.v1");

// The temporary directory is deleted with this object. Each test declares it ahead of the stores
// that use the file, so that it is destroyed after them.
struct Settings {
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("Brimora.conf")); }
};

// The rectangle is passed on as given, without normalizing, so a negative width or height reaches
// the store unchanged.
AreaSelectionResult selection(quint32 id, double x, double y, double w, double h) { return {id, QRectF(x, y, w, h)}; }

} // namespace

// GoogleTest finds this by argument-dependent lookup, which does not see into the unnamed
// namespace, so it has to stay outside it. Without it a failed comparison would print raw bytes.
void PrintTo(const SavedCaptureArea& a, std::ostream* os)
{
    *os << "{" << a.displayID << ": " << a.x << ", " << a.y << ", " << a.width << " x " << a.height << "}";
}

TEST(LastCaptureArea, RemembersFromTwentyFourPointsAndKeepsItAcrossARelaunch)
{
    Settings settings;
    {
        SettingsStore defaults(settings.file());
        LastCaptureAreaStore store(defaults);
        EXPECT_EQ(store.lastArea(), std::nullopt);

        // 24 by 24 is the smallest size accepted, and the fractions of the corner have to come
        // back unrounded.
        store.remember(selection(7, 10.5, 20.25, 24, 24));
        const SavedCaptureArea kept{7, 10.5, 20.25, 24, 24};
        EXPECT_EQ(store.lastArea(), kept);

        // Too small on either side: the earlier area stays, in memory and on disk.
        store.remember(selection(8, 0, 0, 23.9, 500));
        // Each of the two calls is short on one side only, which shows that width and height are
        // tested separately.
        store.remember(selection(8, 0, 0, 500, 23.9));
        EXPECT_EQ(store.lastArea(), kept);

        // A rectangle dragged up and to the left is kept by its real corner.
        store.remember(selection(9, 300, 400, -100, -50));
        // The corner is 300 - 100 = 200 and 400 - 50 = 350. The size limit has to be applied after
        // this turn, since -100 by -50 would otherwise count as too small.
        EXPECT_EQ(store.lastArea(), (SavedCaptureArea{9, 200, 350, 100, 50}));
    }
    // A relaunch: a new store over the same settings file.
    SettingsStore defaults(settings.file());
    // The inner scope has destroyed the first store and its SettingsStore, so the area has to come
    // from what they saved.
    LastCaptureAreaStore relaunched(defaults);
    EXPECT_EQ(relaunched.lastArea(), (SavedCaptureArea{9, 200, 350, 100, 50}));

    const QJsonObject stored = QJsonDocument::fromJson(defaults.dataValue(key)).object();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical. Comparing the
    // whole list catches an added field as well as a renamed or lost one.
    EXPECT_EQ(stored.keys(), (QStringList{QStringLiteral("displayID"), QStringLiteral("height"), QStringLiteral("width"),
                                          QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_EQ(stored.value(QStringLiteral("displayID")).toDouble(), 9);
}

TEST(LastCaptureArea, AnEntryThatDoesNotDecodeGivesNoAreaAndStaysUntilTheNextOne)
{
    // In order: no JSON at all, a missing height, a string for a number, a negative id, a
    // fractional id, and an array in place of an object.
    const QList<QByteArray> damaged{
        "not json",
        R"({"displayID":1,"x":0,"y":0,"width":100})",
        R"({"displayID":1,"x":"0","y":0,"width":100,"height":100})",
        R"({"displayID":-1,"x":0,"y":0,"width":100,"height":100})",
        R"({"displayID":1.5,"x":0,"y":0,"width":100,"height":100})",
        R"([1,0,0,100,100])",
    };
    for (const QByteArray& entry : damaged) {
        Settings settings;
        SettingsStore defaults(settings.file());
        // The entry is written before the store exists, so the store meets it whether it reads on
        // construction or on the first query.
        defaults.setData(key, entry);
        LastCaptureAreaStore store(defaults);
        EXPECT_EQ(store.lastArea(), std::nullopt) << entry.toStdString();
        // Reading must not erase or rewrite an entry that fails to decode; only the next accepted
        // area replaces it.
        EXPECT_EQ(defaults.dataValue(key), entry);

        store.remember(selection(2, 1, 2, 30, 40));
        EXPECT_EQ(SavedCaptureArea::fromJson(defaults.dataValue(key)), (SavedCaptureArea{2, 1, 2, 30, 40}));
    }
    // Keys it does not know are ignored.
    EXPECT_EQ(SavedCaptureArea::fromJson(R"({"displayID":3,"x":1,"y":2,"width":30,"height":40,"scale":2})"),
              (SavedCaptureArea{3, 1, 2, 30, 40}));
}

TEST(LastCaptureArea, RememberingFromAnotherThreadEndsWithTheLastAreaOnDisk)
{
    Settings settings;
    SettingsStore defaults(settings.file());
    LastCaptureAreaStore store(defaults);
    // The lambda borrows the store by reference, so the wait has to end before the locals go out
    // of scope.
    QtConcurrent::run([&] {
        for (int i = 1; i <= 20; ++i)
            store.remember(selection(1, i, 0, 100, 100));
    }).waitForFinished();
    // The wait above blocks this thread, so events queued to it by the worker are delivered only
    // here, ahead of the checks.
    QCoreApplication::processEvents();
    // The areas differ only in x, from 1 to 20, so a stale one shows up as an x below 20.
    EXPECT_EQ(store.lastArea(), (SavedCaptureArea{1, 20, 0, 100, 100}));
    EXPECT_EQ(SavedCaptureArea::fromJson(defaults.dataValue(key)), store.lastArea());
}

TEST(LastCaptureArea, ResolvesOntoTodaysDisplays)
{
    const CaptureDisplay a{1, 1920, 1080};
    const CaptureDisplay b{2, 1440, 900};
    struct Case {
        const char* name;
        SavedCaptureArea saved;
        QList<CaptureDisplay> displays;
        std::optional<AreaSelectionResult> expected;
    };
    // Clipping keeps what lies on the display: from x 1800 on a width of 1920, 120 remain, while
    // from 1900 only 20 remain, under the limit of 24. The last case would fit on the first
    // display, but its own is 1440 wide and leaves 1440 - 1420 = 20, so there is no area.
    const Case cases[] = {
        {"no display", {1, 0, 0, 100, 100}, {}, std::nullopt},
        {"a single other display takes it", {5, 10, 20, 100, 100}, {b}, selection(2, 10, 20, 100, 100)},
        {"its own display among several", {2, 10, 20, 100, 100}, {a, b}, selection(2, 10, 20, 100, 100)},
        {"its display has gone: the first", {3, 10, 20, 100, 100}, {a, b}, selection(1, 10, 20, 100, 100)},
        {"clipped at the right edge", {1, 1800, 0, 400, 300}, {a}, selection(1, 1800, 0, 120, 300)},
        {"20 left after clipping", {1, 1900, 0, 400, 300}, {a}, std::nullopt},
        {"exactly 24 left", {1, 1896, 1056, 400, 300}, {a}, selection(1, 1896, 1056, 24, 24)},
        {"entirely outside", {1, 2000, 1200, 300, 300}, {a}, std::nullopt},
        {"above and left of the origin", {1, -50, -50, 100, 100}, {a}, selection(1, 0, 0, 50, 50)},
        {"clipped to its own, narrower display", {2, 1420, 0, 300, 300}, {a, b}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.saved.resolved(c.displays), c.expected) << c.name;
}

TEST(CaptureTimerDelay, RawValuesAreSecondsAndNothingElseDecodes)
{
    EXPECT_EQ(captureTimerDelayFromRawValue(5), CaptureTimerDelay::fiveSeconds);
    // A value between two valid delays is refused, not rounded to the nearest.
    EXPECT_EQ(captureTimerDelayFromRawValue(4), std::nullopt);
    EXPECT_EQ(captureTimerDelayFromRawValue(-3), std::nullopt);
    EXPECT_EQ(allCaptureTimerDelays(), (QList<CaptureTimerDelay>{CaptureTimerDelay::off, CaptureTimerDelay::threeSeconds,
                                                                  CaptureTimerDelay::fiveSeconds,
                                                                  CaptureTimerDelay::tenSeconds}));
    // Converting each delay back to seconds checks the other direction, and the list also fixes
    // the ascending order.
    QList<int> raw;
    for (CaptureTimerDelay delay : allCaptureTimerDelays())
        raw.append(seconds(delay));
    EXPECT_EQ(raw, (QList<int>{0, 3, 5, 10}));
}
