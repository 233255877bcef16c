// Drag-to-edge snapping driven by recorded poll results: the controller's
// decisions, the preview it shows and the snap it asks for.
#include "platform/x11/X11WindowAccess.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "support/TempHome.h"
#include "tools/windows/WindowDragSnapController.h"
#include "tools/windows/WindowSnapPreviewOverlayController.h"
#include "tools/windows/WindowSnapPreviewOverlayView.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace WindowDragSnapTestFile {

namespace {

constexpr qint32 pid = 4242;
const ManagedWindow window{pid, 0x600001};
const QRectF start(300, 200, 640, 480);
const QRect screen(0, 0, 1920, 1080);
// The visible area loses the top 30 px of the screen, and the expected targets are cut from it,
// not from the full screen: the left half is 1920 / 2 = 960 wide, starts at y = 30 and is 1050
// high.
const QRect visible(0, 30, 1920, 1050);

// One applySnap call as the controller made it; the optional argument after the window is not
// recorded.
struct Snap {
    ManagedWindow window;
    WindowAction action;
    QRectF startFrame;
    QRectF target;
};

// Runs the controller on a fake environment. Clock, pointer and drag count are plain fields a test
// changes between events, and polls are queued rather than answered, so a test decides when each
// answer arrives and in what order.
class WindowDragSnapTest : public ::testing::Test {
public: // the table's cases drive the fixture

    // In seconds. Time moves only when a test adds to it, which makes the spacing and timeout
    // checks exact.
    double now = 100;
    qint64 dragCount = 7;
    // Starts at the left edge, halfway down, so a recognised move snaps to the left half unless a
    // test moves the pointer first.
    QPointF pointer{1, 540};
    // Parallel to delivers: the callback at an index answers the request at the same index.
    // Neither list is cleared, so the indexes keep growing through the cases of a table.
    QList<DragSnapPollRequest> requests;
    QList<std::function<void(const DragSnapPollResult&)>> delivers;
    QList<Snap> snaps;
    std::unique_ptr<WindowDragSnapController> controller;

    void SetUp() override
    {
        WindowDragSnapController::Environment env;
        env.clock = [this] { return now; };
        env.isTrusted = [] { return true; };
        env.frontmostPID = [] { return std::optional<qint32>(pid); };
        env.dragSelectionCount = [this] { return dragCount; };
        env.pointer = [this] { return pointer; };
        env.screens = [] { return QList<X11ScreenArea>{{1, screen, visible}}; };
        // Returns without delivering, which leaves the poll outstanding until answer() is called
        // for it.
        env.poll = [this](const DragSnapPollRequest& request, QObject*, auto deliver) {
            requests.append(request);
            delivers.append(std::move(deliver));
        };
        env.applySnap = [this](const ManagedWindow& w, std::optional<qint32>, WindowAction action, const QRectF& from,
                               const QRectF& to) { snaps.append({w, action, from, to}); };
        // The lambdas above read the fixture's fields through this. The controller is declared
        // after those fields, so it is destroyed before them.
        controller = std::make_unique<WindowDragSnapController>(env);
    }

    // The answer the window system would give to the last poll.
    void answer(const std::optional<QRectF>& current)
    {
        // Without a request the index below would be -1. The assertion leaves only this helper,
        // not the test that called it.
        ASSERT_FALSE(requests.isEmpty());
        answer(requests.size() - 1, current);
    }
    // The answer to the poll of that index, delivered as the poller would.
    void answer(qsizetype index, const std::optional<QRectF>& current)
    {
        const DragSnapPollRequest& r = requests.at(index);
        // A poll that is not a dragging one reports the window at start, whatever current says.
        // The generation is copied from the request, since it ties the answer to the drag that
        // asked.
        delivers.at(index)({.pid = pid,
                                    .trackedWindow = window,
                                    .initialFrame = r.initialFrame ? r.initialFrame : start,
                                    .currentFrame = r.isDragging ? current : start,
                                    .isDragging = r.isDragging,
                                    .generation = r.generation});
    }
    // A press on the title bar and its first poll.
    void press()
    {
        controller->leftMouseDown();
        answer(start);
    }
    // A drag event after dt seconds, answered with the window at current.
    void dragTo(double dt, const QRectF& current)
    {
        now += dt;
        // The controller may skip a poll because of spacing, one still outstanding or a drag
        // already ruled out. Answering only when the list grew keeps an older request from being
        // answered twice.
        const qsizetype before = requests.size();
        controller->leftMouseDragged();
        if (requests.size() > before)
            answer(current);
    }
};

TEST_F(WindowDragSnapTest, AMoveOfSixPixelsWithTheSizeKeptSnapsToTheZoneUnderThePointer)
{
    press();
    EXPECT_FALSE(requests.back().isDragging);
    dragTo(0.05, start.translated(6, 0).adjusted(0, 0, 1, 2)); // 3 px of size change is still a move
    ASSERT_TRUE(controller->isWindowMoving());
    EXPECT_EQ(controller->activeAction(), WindowAction::leftHalf);
    const QRectF leftHalf(0, 30, 960, 1050);
    EXPECT_EQ(controller->activeTargetRect(), leftHalf);
    EXPECT_TRUE(controller->overlay().isShowing());

    // Away from the edges the preview goes and comes back at the top.
    pointer = {900, 500};
    // The zone follows the pointer, not the window: the pointer is now mid-screen, so no action is
    // left although the move goes on.
    dragTo(0.05, start.translated(400, 0));
    EXPECT_FALSE(controller->activeAction());
    EXPECT_FALSE(controller->overlay().isShowing());
    pointer = {900, 2};
    dragTo(0.05, start.translated(400, -150));
    EXPECT_EQ(controller->activeAction(), WindowAction::maximize);

    controller->leftMouseUp();
    ASSERT_EQ(snaps.size(), 1);
    EXPECT_EQ(snaps[0].window, window);
    EXPECT_EQ(snaps[0].action, WindowAction::maximize);
    // The start frame is the one from before the drag, (300, 200), not the last dragged position,
    // (700, 50).
    EXPECT_EQ(snaps[0].startFrame, start);
    EXPECT_EQ(snaps[0].target, QRectF(visible));
    EXPECT_FALSE(controller->overlay().isShowing());
}

TEST_F(WindowDragSnapTest, AnswersHeldBackUntilAfterTheReleaseStillSnapAMoveAtTheEdge)
{
    struct Case {
        const char* name;
        QRectF atRelease;
        QPointF pointerAtRelease;
        bool snaps;
    };
    // Against a start of 640 × 480 at (300, 200): the first case keeps the size and lands at (10,
    // 240), the second moves only the left edge and grows the width to 680, the third is a true
    // move but ends with the pointer in no zone.
    const Case cases[] = {
        {"moved to the left edge", start.translated(-290, 40), {1, 540}, true},
        {"resized, not moved", start.adjusted(-40, 0, 0, 0), {1, 540}, false},
        {"let go away from the edges", start.translated(-200, 0), {900, 500}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        snaps.clear();
        // Mid-screen during the drag, so a snap can only come from where the pointer is at the
        // release.
        pointer = {700, 300};
        press();
        // Busy: every motion's poll is still out when the button comes up.
        const qsizetype firstHeld = requests.size();
        // Steps of 40 ms are longer than the 35 ms poll spacing, but no answer comes back between
        // them. The loop after the release answers however many polls went out.
        for (int step = 1; step <= 4; ++step) {
            now += 0.04;
            controller->leftMouseDragged();
        }
        ASSERT_FALSE(controller->isWindowMoving());
        const qsizetype held = requests.size();
        pointer = c.pointerAtRelease;
        controller->leftMouseUp();
        for (qsizetype i = firstHeld; i < held; ++i)
            answer(i, c.atRelease);
        // The release may ask for one more read; it is answered only if it was made.
        if (requests.size() > held)
            answer(held, c.atRelease);
        ASSERT_EQ(snaps.size(), c.snaps ? 1 : 0);
        if (c.snaps) {
            EXPECT_EQ(snaps[0].action, WindowAction::leftHalf);
            EXPECT_EQ(snaps[0].startFrame, start);
            EXPECT_EQ(snaps[0].target, QRectF(0, 30, 960, 1050));
        }
        EXPECT_FALSE(controller->overlay().isShowing());
    }

    // A new press before the last read came back: the old drag snaps nothing.
    snaps.clear();
    press();
    now += 0.04;
    controller->leftMouseDragged();
    pointer = {1, 540};
    controller->leftMouseUp();
    // The newest request once the button is up. Its answer carries the old drag's generation, and
    // the frame and pointer are those of the first case, which did snap; only the new press makes
    // the difference.
    const qsizetype releaseRead = requests.size() - 1;
    controller->leftMouseDown();
    answer(releaseRead, start.translated(-290, 40));
    EXPECT_TRUE(snaps.isEmpty());
}

TEST_F(WindowDragSnapTest, DragsThatAreNotWindowMovesNeverSnap)
{
    struct Case {
        const char* name;
        std::function<void(WindowDragSnapTest&)> drag;
    };
    const QList<Case> cases = {
        {"five pixels are not yet a move, and nothing moved within 0.18 s",
         [](WindowDragSnapTest& t) {
             // 5 px is one short of a move. The next event comes 0.25 s after the press, past the
             // 0.18 s limit, so even 300 px no longer counts.
             t.dragTo(0.05, start.translated(5, 0));
             t.dragTo(0.2, start.translated(300, 0)); // too late: the drag was a selection
         }},
        {"a move with a size change of 4 px is a resize",
         [](WindowDragSnapTest& t) { t.dragTo(0.05, start.translated(8, 0).adjusted(0, 0, 2, 2)); }},
        {"a size change of 4 px during a move cancels",
         [](WindowDragSnapTest& t) {
             // 10 px starts a move, the added 4 px of width cancels it, and the return to the old
             // size at 30 px must not revive it.
             t.dragTo(0.05, start.translated(10, 0));
             t.dragTo(0.05, start.translated(20, 0).adjusted(0, 0, 4, 0));
             t.dragTo(0.05, start.translated(30, 0));
         }},
        {"a drag of content changes the drag selection",
         [](WindowDragSnapTest& t) {
             t.dragTo(0.05, start.translated(10, 0));
             ++t.dragCount;
             t.dragTo(0.05, start.translated(20, 0));
         }},
        {"Escape at the edge",
         [](WindowDragSnapTest& t) {
             t.dragTo(0.05, start.translated(10, 0));
             ASSERT_TRUE(t.controller->overlay().isShowing());
             EXPECT_TRUE(t.controller->escapePressed());
             EXPECT_FALSE(t.controller->overlay().isShowing());
             // The pointer is still at the edge, so this motion would bring the preview back if
             // the cancellation did not last until the release.
             t.dragTo(0.05, start.translated(20, 0));
         }},
    };
    // All cases share one controller and leave the pointer at the left edge, so a drag wrongly
    // taken for a move would snap, and state left over from one case would show in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        press();
        c.drag(*this);
        EXPECT_FALSE(controller->overlay().isShowing());
        controller->leftMouseUp();
        EXPECT_TRUE(snaps.isEmpty());
        // The next drag starts afresh.
        EXPECT_FALSE(controller->cancelledThisDrag());
        // Removes the panel at once, so that no fade runs on into the next case.
        controller->overlay().hide(true);
    }
}

TEST_F(WindowDragSnapTest, PollsAreSpacedAndAResultOfAnOlderDragChangesNothing)
{
    press();
    dragTo(0.05, start.translated(10, 0));
    // One poll from the press and one from the drag.
    ASSERT_EQ(requests.size(), 2);
    ASSERT_TRUE(controller->isWindowMoving());
    // No closer than 35 ms …
    now += 0.02;
    controller->leftMouseDragged();
    EXPECT_EQ(requests.size(), 2);
    // Now 40 ms since the last poll, so the third goes out. It stays unanswered, which is what
    // blocks the next one even after another 50 ms.
    now += 0.02;
    controller->leftMouseDragged();
    EXPECT_EQ(requests.size(), 3);
    // … and one at a time.
    now += 0.05;
    controller->leftMouseDragged();
    EXPECT_EQ(requests.size(), 3);

    const DragSnapPollRequest stale = requests.back();
    controller->leftMouseUp();
    controller->leftMouseDown(); // a new drag before the old poll came back
    // A shift of 50 px at the same size would count as a move in its own drag. The new press has
    // had no answer yet, so a tracked window here could only come from the stale result.
    controller->takePollResult({.pid = pid,
                                .trackedWindow = window,
                                .initialFrame = start,
                                .currentFrame = start.translated(50, 0),
                                .isDragging = true,
                                .generation = stale.generation});
    EXPECT_FALSE(controller->trackedWindow());
    EXPECT_FALSE(controller->isWindowMoving());
    EXPECT_FALSE(controller->overlay().isShowing());
    EXPECT_FALSE(controller->escapePressed()); // nothing to cancel
}

TEST_F(WindowDragSnapTest, EscapeInOurOwnWindowsIsSwallowedOnlyWhenItCancelledASnap)
{
    // A plain object handles no key, so sending reports true only when a filter took the key.
    QObject receiver;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    press();
    EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &escape)) << "nothing to cancel yet";
    dragTo(0.05, start.translated(10, 0));
    ASSERT_TRUE(controller->overlay().isShowing());
    EXPECT_TRUE(QCoreApplication::sendEvent(&receiver, &escape));
    EXPECT_TRUE(controller->cancelledThisDrag());
    controller->leftMouseUp();
    EXPECT_TRUE(snaps.isEmpty());
    // Between drags Escape is not listened to at all.
    EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &escape));
}

// Drives the preview overlay alone, without the drag controller; the target rectangle is passed in
// directly and need not match the action.
class SnapPreviewTest : public ::testing::Test {
protected:
    WindowSnapPreviewOverlayController overlay;
    const QRectF half{0, 0, 960, 1080};
};

TEST_F(SnapPreviewTest, ShowingAgainDuringTheFadeKeepsThePanel)
{
    overlay.show(WindowAction::leftHalf, half);
    QWidget* panel = overlay.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(waitUntil([&] { return panel->geometry() == half.toRect(); }));
    overlay.hide(false);
    EXPECT_EQ(overlay.panel(), panel) << "the fade keeps it for now";
    overlay.show(WindowAction::leftHalf, half);
    // The show's animation ends after the fade would have.
    EXPECT_TRUE(waitUntil([&] { return panel->windowOpacity() == 1 && panel->geometry() == half.toRect(); }));
    // Lets events still pending from the interrupted fade run before the panel is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(overlay.panel(), panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(overlay.isShowing());

    overlay.hide(false);
    // panel() turns null when the fade ends, though the widget is kept for a while: the next show
    // returns the same pointer.
    EXPECT_TRUE(waitUntil([&] { return overlay.panel() == nullptr; }));
    overlay.show(WindowAction::rightHalf, half);
    EXPECT_EQ(overlay.panel(), panel) << "shown again soon after the fade, it keeps its window";
}

TEST_F(SnapPreviewTest, AMoveToAnotherZoneIsDrawnInAWindowResizedOnceEachWay)
{
    overlay.show(WindowAction::leftHalf, half);
    auto* view = qobject_cast<WindowSnapPreviewOverlayView*>(overlay.panel());
    ASSERT_NE(view, nullptr);
    // frame() is the drawing's place inside the window; adding the window's position gives screen
    // coordinates, comparable with the target while the window is larger than the drawing.
    const auto shown = [&] { return view->frame().translated(view->pos()); };
    ASSERT_TRUE(waitUntil([&] { return shown() == half; }));

    struct ResizeCount : QObject {
        int resizes = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            resizes += event->type() == QEvent::Resize;
            return false;
        }
    } count;
    // Installed after the first show has settled, so only resizes caused by the change of zone are
    // counted. The filter returns false to let the view handle each event as usual.
    view->installEventFilter(&count);
    const QRectF right(960, 0, 960, 1080);
    overlay.show(WindowAction::rightHalf, right);
    bool between = false;
    ASSERT_TRUE(waitUntil([&] {
        // Sampled on each check of the wait. Both bounds are strict, so neither the start at 0 nor
        // the end at 960 counts as being on the way.
        between |= shown().left() > 0 && shown().left() < 960;
        // Both must match: the drawing can arrive while the window still spans both zones, 1920 px
        // wide, before it is fitted to 960.
        return view->geometry() == right.toRect() && shown() == right;
    }));
    EXPECT_TRUE(between) << "the preview moved there, it did not jump";
    EXPECT_LE(count.resizes, 2) << "one resize to hold both zones, one to fit the new one";
}

TEST_F(SnapPreviewTest, RepeatsWithinAPixelDoNothingAndImmediateHidesAndPurgesRemoveThePanel)
{
    overlay.show(WindowAction::leftHalf, half);
    const int animations = overlay.animationCount();
    // Both side edges shift by half a pixel, so the size stays and no new animation starts. A
    // changed action with the same rectangle, below, does start one.
    overlay.show(WindowAction::leftHalf, half.adjusted(0.5, 0, 0.5, 0));
    EXPECT_EQ(overlay.animationCount(), animations);
    overlay.show(WindowAction::topLeft, half);
    EXPECT_EQ(overlay.animationCount(), animations + 1);
    EXPECT_EQ(overlay.model().action(), WindowAction::topLeft);

    overlay.hide(false);
    const int fades = overlay.animationCount();
    overlay.hide(false);
    EXPECT_EQ(overlay.animationCount(), fades) << "the fade under way goes on";
    overlay.hide(true);
    EXPECT_EQ(overlay.panel(), nullptr);
    overlay.hide(false); // nothing shown: nothing happens
    EXPECT_EQ(overlay.panel(), nullptr);

    overlay.show(WindowAction::rightHalf, half);
    ASSERT_NE(overlay.panel(), nullptr);
    // Even a soft purge takes down a preview that is showing, and does so before the call returns:
    // nothing waits in between.
    MemoryPurgeCenter::shared().purge(PurgeLevel::soft());
    EXPECT_EQ(overlay.panel(), nullptr);
    EXPECT_FALSE(overlay.isShowing());
}

} // namespace

} // namespace WindowDragSnapTestFile
