/*
 * Exercises the window tiling rules on fixed screens, moves a real but hidden Qt window through
 * tiling steps, and counts the X requests behind live window queries. The engine cycle is pure
 * calculation: it feeds each target frame into the next request and adds the results to a sum. The
 * live path takes the window-list and screen snapshots and passes them to the step function, which
 * callers can also drive with snapshots of their own. Request counting uses shared counters, so
 * its probes run strictly one after another.
 */
#include "BrimoraBenchmarkFacade.h"

#include "tools/windows/AppWindowRule.h"
#include "tools/windows/ManagedWindow.h"
#include "tools/windows/RestoreMemory.h"
#include "tools/windows/WindowGeometry.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace {

// The side screen starts at x 2560, exactly where the main one ends. The third area stands in when
// a snapshot lists no screens.
const QRectF kTilingMainScreen(0, 25, 2560, 1415);
const QRectF kTilingSideScreen(2560, 25, 1440, 875);
const QRectF kTilingNoScreen(0, 25, 1440, 875);

double tilingRectSum(const QRectF& r) { return r.x() + r.y() + r.width() + r.height(); }

// The eight placements the live tiling steps through; bottomLeft is left out.
const QList<WindowAction>& liveTileActions()
{
    static const QList<WindowAction> actions{WindowAction::leftHalf,   WindowAction::rightHalf,
                                             WindowAction::topHalf,    WindowAction::bottomHalf,
                                             WindowAction::topLeft,    WindowAction::topRight,
                                             WindowAction::bottomRight, WindowAction::maximize};
    return actions;
}

} // namespace

// Runs three parts into one sum: the window actions, snapping at the screen edges, and a per-app
// rule. The inputs that shape the sum are fixed, so equal code gives equal sums.
double BrimoraBenchmarkFacade::runWindowTilingEngineCycle()
{
    // The two-screen layout in top-down coordinates, then the three-screen one as it is.
    const QList<QRectF> screens{QRectF(0, 0, 2560, 1415), QRectF(2560, 540, 1440, 875), QRectF(-1440, 25, 1440, 875),
                                QRectF(0, 25, 2560, 1415), QRectF(2560, 25, 1920, 1055)};
    RestoreMemory<int> memory(40);
    QRectF w(320, 180, 1040, 720);
    double sum = 0;
    for (WindowAction action : WindowActions::allCases()) {
        // Relies on the enum's order: actions up to bottomRight are tried with each cycle
        // fraction, later ones just once. Moving an enum value across that border changes the
        // workload.
        if (int(action) <= int(WindowAction::bottomRight)) {
            for (int j = 0; j < int(WindowActions::cycleFractions().size()); ++j) {
                const std::optional<WindowActionTarget> target = WindowActions::targetFrame(action, screens, j, w);
                if (!target)
                    continue;
                memory.remember(j, w, target->frame);
                sum += tilingRectSum(target->frame);
                // The new frame becomes the next request's window, so the order of the actions can
                // affect the sum. A request without a target leaves the window as it was.
                w = target->frame;
            }
        } else if (const std::optional<WindowActionTarget> target = WindowActions::targetFrame(action, screens, 0, w)) {
            // These actions share the key 100, while the cycling ones use their fraction index as
            // the key.
            memory.remember(100, w, target->frame);
            sum += target->frame.x() + target->frame.width();
            w = target->frame;
        }
    }
    // The returned frame is ignored; the call is here for its work. It uses the key of the actions
    // that don't cycle.
    memory.takeOriginal(100, w, 24);

    const QList<QRectF> twoScreens{kTilingMainScreen, kTilingSideScreen};
    // Six points lie 4 px from the left or right edge at three heights, one lies 1 px below the
    // top at mid-width, and two lie further in, 120 and 60 px from a side.
    for (const QPointF pointer : {QPointF(4, 40), QPointF(4, 720), QPointF(4, 1390), QPointF(2556, 40),
                                  QPointF(2556, 720), QPointF(2556, 1390), QPointF(1280, 26), QPointF(120, 700),
                                  QPointF(2500, 700)}) {
        const std::optional<WindowAction> action =
            snapAction(twoScreens, pointer, kTilingMainScreen, kTilingMainScreen, 14, 110);
        if (!action)
            continue;
        const std::optional<WindowActionTarget> target =
            WindowActions::targetFrame(*action, {kTilingMainScreen}, 0, kTilingMainScreen);
        // A snap without a target counts as the full main screen, 2560 + 1415 = 3975.
        const QRectF frame = target ? target->frame : kTilingMainScreen;
        sum += frame.width() + frame.height();
    }

    AppWindowRule rule;
    rule.bundleID = QStringLiteral("com.apple.Safari");
    rule.appName = QStringLiteral("Safari");
    rule.action = WindowAction::leftHalf;
    rule.fractionIndex = 0;
    rule.displayContext = WindowDisplayContext::multiDisplay;
    rule.preferredDisplayID = 1;
    rule.preferredScreenIndex = 0;
    rule.updatedAt = double(QDateTime::currentSecsSinceEpoch() - 978307200);
    const QRectF ruleWindow(320, 180, 1040, 720);
    const std::optional<QRectF> ruled =
        rule.targetFrame({RuleScreen{1, kTilingMainScreen}, RuleScreen{2, kTilingSideScreen}}, ruleWindow);
    // The rule adds to the sum only when it gives a frame that differs from the window by more
    // than 6.
    if (!ruled || largestDifference(*ruled, ruleWindow) <= 6)
        return sum;
    return sum + ruled->width();
}

std::unique_ptr<QWidget> BrimoraBenchmarkFacade::makeIsolatedBenchmarkWindow()
{
    ensureGuiReady();
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window);
    window->setGeometry(-4000, -4000, 860, 620);
    window->hide();
    return window;
}

// Moves the window by at most one write and reports what was done. The step must not be negative,
// because its remainder indexes the action list.
BrimoraBenchmarkFacade::TileStep BrimoraBenchmarkFacade::tileWindowStep(QWidget& window, int step,
                                                                         const WindowListSnapshotCache::Snapshot& windowList,
                                                                         const ScreenGeometryCache::Snapshot& screens)
{
    // Guarantees at least one area, which first() below needs.
    const QList<QRectF> rects = screens.visibleAreas.isEmpty() ? QList<QRectF>{kTilingNoScreen} : screens.visibleAreas;
    const QRectF r0 = rects.first();
    // The 8 must match the length of the action list. Step 9 gives entry 1, rightHalf, with cycle
    // index 4; step 7 gives maximize, whose index is fixed at 0. The pairing repeats after 40
    // steps.
    const int entry = step % 8;
    TileStep result;
    result.action = liveTileActions()[entry];
    result.cycleIndex = result.action == WindowAction::maximize ? 0 : step % 5;
    const std::optional<WindowActionTarget> target =
        WindowActions::targetFrame(result.action, rects, result.cycleIndex, r0);
    result.target = target ? target->frame : r0;

    // X frames are top-down already: no flip before remembering.
    RestoreMemory<int> memory(40);
    // Must come before the move, while the window still has its old frame.
    memory.remember(1, QRectF(window.geometry()), result.target);

    // Kept far off screen: the step moves the window by the target's offset only.
    const QRectF wanted(result.target.x() - r0.x() - 5000, result.target.y() - r0.y() - 5000,
                        std::max(result.target.width(), 320.0), std::max(result.target.height(), 240.0));
    // With a first screen at (0, 25), a target at (1280, 25) puts the window at (-3720, -5000). A
    // difference of 1 or less is ignored, since toRect() rounds to whole pixels, and then
    // wroteFrame stays false.
    if (largestDifference(QRectF(window.geometry()), wanted) > 1) {
        window.setGeometry(wanted.toRect());
        result.wroteFrame = true;
    }
    // Uses the geometry as it is after any move, plus the number of processes in the window list.
    result.workSum = window.geometry().width() + double(windowList.onScreenPIDs.size()) + window.geometry().height();
    return result;
}

// Takes both snapshots from the shared caches, so the cost of a call depends on whether they are
// still fresh.
double BrimoraBenchmarkFacade::runWindowServerQueryAndTile(QWidget& window, int step)
{
    const WindowListSnapshotCache::Snapshot windowList = WindowListSnapshotCache::shared().current();
    const ScreenGeometryCache::Snapshot screens = ScreenGeometryCache::shared().current();
    return tileWindowStep(window, step, windowList, screens).workSum;
}

// Each probe resets and starts the counters, does its query, stops them and only then reads.
// Without the reset, a probe would include the requests of the one before it.
BrimoraBenchmarkFacade::LiveCounts BrimoraBenchmarkFacade::measureLiveReadOnlyWindowCallCounts(qint32 targetPID)
{
    // Done before counting starts, so a window list cached before this call can't hide requests
    // from the probes.
    WindowListSnapshotCache::shared().invalidate();
    LiveCounts counts;
    WindowCallCounters::resetAndStart();
    // Without a focused window only the look-up itself is counted.
    if (const std::optional<ManagedWindow> window = ManagedWindow::focusedWindow(targetPID))
        window->readFrameAndState(false);
    WindowCallCounters::stop();
    counts.focusedInspect = WindowCallCounters::read();

    WindowCallCounters::resetAndStart();
    // The window found is ignored, as only the requests it took matter.
    ManagedWindow::primaryResizableWindow(targetPID);
    WindowCallCounters::stop();
    counts.primaryResizable = WindowCallCounters::read();

    WindowCallCounters::resetAndStart();
    WindowListSnapshotCache::shared().current();
    WindowCallCounters::stop();
    counts.onScreenPIDs = WindowCallCounters::read();
    return counts;
}
