// The taskbar double click without a desktop: the click history, and the
// controller's edge rule, lookups and generations over a lookup of the test's own.
#include "platform/GlobalInputMonitor.h"
#include "support/TempHome.h"
#include "tools/windows/DockDoubleClick.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DockDoubleClickTestFile {

TEST(DockDoubleClickDetector, RecognisesDoubleClicksOnceWithinTheCooldown)
{
    constexpr double interval = 0.5;
    // Fixes the limits for the cases below: 0.5 seconds between clicks, 12 of distance and a
    // cool-down of 0.35 seconds.
    const auto feed = [&](DockDoubleClickDetector& d, int count, QPointF p, double t) {
        return d.registerClick(count, p, t, interval, 12, 0.35);
    };
    {
        DockDoubleClickDetector d;
        EXPECT_FALSE(feed(d, 1, {100, 100}, 10.0));
        EXPECT_TRUE(feed(d, 2, {105, 100}, 10.2)) << "the system's own double click";
        // Only 0.2 seconds after the trigger at 10.2, less than 0.35. The click is not recorded
        // either, so it cannot become the first half of a later pair.
        EXPECT_FALSE(feed(d, 1, {105, 100}, 10.4)) << "within the cool-down";
        EXPECT_FALSE(d.lastClickTimestamp);
    }
    {
        DockDoubleClickDetector d;
        EXPECT_FALSE(feed(d, 1, {100, 100}, 1.0));
        // Exactly 12 still counts; the limit is inclusive.
        EXPECT_TRUE(feed(d, 1, {112, 100}, 1.3)) << "two single clicks 12 apart";
    }
    {
        DockDoubleClickDetector d;
        EXPECT_FALSE(feed(d, 1, {100, 100}, 1.0));
        EXPECT_FALSE(feed(d, 1, {113, 100}, 1.3)) << "13 apart";
        EXPECT_EQ(d.lastClickLocation, QPointF(113, 100)) << "the second click is remembered";
        // Same spot, but 1.9 - 1.3 = 0.6 seconds is more than 0.5.
        EXPECT_FALSE(feed(d, 1, {113, 100}, 1.9)) << "past the interval";
        // The system's count of 2 is not enough by itself: the click lies 27 from the remembered
        // one.
        EXPECT_FALSE(feed(d, 2, {140, 100}, 2.0)) << "a double click far from the remembered click";
        EXPECT_EQ(d.lastClickLocation, QPointF(140, 100));
    }
    {
        DockDoubleClickDetector d;
        EXPECT_FALSE(feed(d, 3, {100, 100}, 1.0));
        EXPECT_FALSE(feed(d, 3, {100, 100}, 1.1)) << "triple clicks never trigger";
        EXPECT_FALSE(d.lastClickTimestamp);
    }
}

namespace {

// The environment's callbacks capture this object, so it must be declared before the controller
// that uses them. Lookups run on another thread, hence the atomic counter.
struct DockFixture {
    std::atomic<int> lookups{0};
    std::mutex gate;
    QList<QString> delivered;
    QPointF pointer{100, 500};

    DockDoubleClickController::Environment environment()
    {
        DockDoubleClickController::Environment env;
        env.pointer = [this] { return pointer; };
        env.screens = [] { return QList<DockDoubleClickController::Screen>{{QRectF(0, 0, 1000, 800)}}; };
        env.isTrusted = [] { return true; };
        env.doubleClickInterval = [] { return 0.5; };
        env.taskbarItemAt = [this](const QPointF&) -> std::optional<qint32> {
            // A test holding the gate stalls the lookup here, before it is counted or answered.
            std::lock_guard lock(gate);
            ++lookups;
            return 42;
        };
        env.itemOf = [](qint32 pid) -> std::optional<DockItemInfo> {
            if (pid != 42)
                return std::nullopt;
            return DockItemInfo{QStringLiteral("org.example.App"), QStringLiteral("App")};
        };
        return env;
    }
};

} // namespace

TEST(DockDoubleClickController, LooksUpOnlyNearAnEdgeAndDropsResultsAfterDisabling)
{
    DockFixture f;
    DockDoubleClickController c(f.environment());
    c.onDockAppDoubleClick = [&](const QString& id, const std::optional<QString>&) { f.delivered.append(id); };
    c.setEnabled(true);
    EXPECT_FALSE(c.isWatching()) << "no monitor maker: nothing watched";

    f.pointer = {100, 500}; // 100 from the left edge, any edge being a taskbar's
    c.handleMouseDown(1.0, 1);
    c.handleMouseDown(1.2, 2);
    c.waitForLookups();
    // The lookup being finished does not mean the callback has run, so the test waits for the
    // delivery as well.
    ASSERT_TRUE(waitUntil([&] { return f.delivered.size() == 1; }));
    EXPECT_EQ(f.delivered.front(), QStringLiteral("org.example.App"));

    f.pointer = {200, 500}; // 200 from the left edge, 300 from the bottom
    c.handleMouseDown(5.0, 1);
    c.handleMouseDown(5.2, 2);
    c.waitForLookups();
    // Still 1: a double click this far from the edges starts no lookup at all.
    EXPECT_EQ(f.lookups, 1);
    f.pointer = {500, 30}; // a taskbar along the top
    c.handleMouseDown(6.0, 1);
    c.handleMouseDown(6.2, 2);
    c.waitForLookups();
    ASSERT_TRUE(waitUntil([&] { return f.delivered.size() == 2; }));

    // Disabled while the lookup runs: its result is dropped.
    f.pointer = {50, 500};
    {
        // The lookup from the second click blocks on the gate until this block ends, so disabling
        // surely comes before its answer.
        std::unique_lock hold(f.gate);
        c.handleMouseDown(9.0, 1);
        c.handleMouseDown(9.2, 2);
        c.setEnabled(false);
    }
    // Must stay outside the block: waiting while holding the gate would never end.
    c.waitForLookups();
    // Gives a delivery that was still queued the chance to arrive, so the unchanged count below
    // means something.
    QCoreApplication::processEvents();
    // The third lookup did run; only its result was discarded.
    EXPECT_EQ(f.lookups, 3);
    EXPECT_EQ(f.delivered.size(), 2);
    EXPECT_FALSE(c.detector().lastTriggerTimestamp) << "disabling empties the detector";
}

TEST(DockDoubleClickController, WithoutATaskbarLookupEnablingWatchesNothing)
{
    DockFixture f;
    DockDoubleClickController::Environment env = f.environment();
    int made = 0;
    env.makeMonitor = [&]() -> std::unique_ptr<GlobalInputMonitor> {
        ++made;
        return nullptr;
    };
    // An empty function means no lookup is available. Enabling then asks for no monitor, yet the
    // controller still reports itself enabled.
    env.taskbarItemAt = {};
    DockDoubleClickController c(env);
    c.setEnabled(true);
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(c.isEnabled());
}

} // namespace DockDoubleClickTestFile
