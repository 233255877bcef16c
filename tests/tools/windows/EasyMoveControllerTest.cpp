/*
 * Feeds presses, drags, releases and Escape straight into an EasyMoveResizeController and checks
 * what it asks of its surroundings. The fixture replaces that environment with lambdas and two
 * recording fakes, so no window system takes part and time moves only when a test changes the
 * clock. Grabs, writes, replayed clicks and dropped placements end up in logs which the tests
 * compare with exact frames. Writes pass through the controller's own apply queue, so a test has
 * to wait for that queue before it reads them.
 */
#include "platform/SyntheticInput.h"
#include "support/TempHome.h"
#include "platform/x11/X11WindowAccess.h"
#include "tools/windows/EasyMoveResizeController.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <mutex>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace EasyMoveControllerTestFile {

namespace {

// These are the control and option bits, which the controller's starting preset asks for; the
// first test finds them in the grabbed combos.
constexpr int superAlt = SyntheticInput::controlKey | SyntheticInput::optionKey;
constexpr int shift = SyntheticInput::shiftKey;

// Stands in for the window system's press grab: records what is held.
class RecordingGrab : public ModifierDragGrab {
public:
    struct Log {
        QList<QList<Combo>> grabs;
        int releases = 0;
        bool escape = false;
        bool refuse = false;
        int lifted = 0;
    };
    explicit RecordingGrab(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    bool grab(const QList<Combo>& combos) override
    {
        // A refused grab is left out of the log, so grabs counts successful ones only.
        if (log_->refuse)
            return false;
        log_->grabs.append(combos);
        return true;
    }
    void release() override { ++log_->releases; }
    // Stays true even after a refusal, so a controller that reports itself inactive must have gone
    // by the result of grab().
    bool isGrabbed() const override { return true; }
    void grabEscape(bool on) override { log_->escape = on; }
    // Runs post at once and counts the call, which lets a test see that a click was replayed with
    // the grabs out of the way.
    void withGrabsLifted(const std::function<void()>& post) override
    {
        ++log_->lifted;
        post();
    }

private:
    std::shared_ptr<Log> log_;
};

class RecordingWriter : public EasyMoveApplyQueue::Writer {
public:
    // The controller owns the writer, so the log is shared and outlives it. The mutex is needed
    // because the queue may call apply() while the test thread reads.
    struct Log {
        std::mutex mutex;
        QList<EasyMoveApplyQueue::Op> ops;
    };
    explicit RecordingWriter(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    void apply(const ManagedWindow&, const EasyMoveApplyQueue::Op& op) override
    {
        std::lock_guard lock(log_->mutex);
        log_->ops.append(op);
    }

private:
    std::shared_ptr<Log> log_;
};


class EasyMoveController : public ::testing::Test {
protected:
    EasyMoveController()
    {
        EasyMoveResizeController::Environment env;
        // Seconds, not milliseconds: the tests add 0.02 to get past a spacing of 10 ms.
        env.clock = [this] { return now; };
        env.isTrusted = [this] { return trusted; };
        // The answer is always the same frame, because recorded writes do not change it. Every
        // gesture in a test therefore starts again from 100, 100, 600 × 400, whatever an earlier
        // one wrote.
        env.windowUnderPointer = [this](const QPointF& p) -> std::optional<WindowUnderPointer> {
            if (!frame.contains(p))
                return std::nullopt;
            return WindowUnderPointer{ManagedWindow{77, 4242}, 77, frame};
        };
        // With no screen areas the expected frames are simply the start frame plus the pointer's
        // travel.
        env.screens = [] { return QList<X11ScreenArea>{}; };
        env.makeGrab = [this] { return std::make_unique<RecordingGrab>(grabLog); };
        env.writer = [this] { return std::make_unique<RecordingWriter>(writes); };
        env.postClick = [this](bool right, const QPointF& at) { clicks.append({right, at}); };
        env.dropPendingPlacement = [this](qint32 pid) { dropped.append(pid); };
        controller = std::make_unique<EasyMoveResizeController>(env);
        controller->isEnabledSetting = true;
        // Takes the first grab, so each test body starts with one entry in the grab log.
        controller->refreshActivation();
    }
    QList<EasyMoveApplyQueue::Op> ops()
    {
        // Waits first, so that every operation already handed to the queue is in the copy. A move
        // the controller itself still holds back is not.
        controller->applyQueue().waitForDone();
        std::lock_guard lock(writes->mutex);
        return writes->ops;
    }

    double now = 100;
    bool trusted = true;
    QRectF frame{100, 100, 600, 400};
    std::shared_ptr<RecordingGrab::Log> grabLog = std::make_shared<RecordingGrab::Log>();
    std::shared_ptr<RecordingWriter::Log> writes = std::make_shared<RecordingWriter::Log>();
    QList<QPair<bool, QPointF>> clicks;
    QList<qint32> dropped;
    // Declared last and so destroyed first, while the clock, the frame and the logs its lambdas
    // reach through this still exist.
    std::unique_ptr<EasyMoveResizeController> controller;
};

} // namespace

TEST_F(EasyMoveController, TakesThePresetsPressesAndFollowsTheSettingAndTheGrant)
{
    ASSERT_TRUE(controller->isActive());
    ASSERT_EQ(grabLog->grabs.size(), 1);
    const QList<ModifierDragGrab::Combo> combos = grabLog->grabs.front();
    ASSERT_EQ(combos.size(), 3);
    EXPECT_EQ(combos[0].button, 1);
    EXPECT_EQ(combos[0].modifiers, superAlt);
    EXPECT_EQ(combos[1].modifiers, superAlt | shift);
    EXPECT_EQ(combos[2].button, 3) << "the right button without Shift only";
    EXPECT_EQ(combos[2].modifiers, superAlt);

    controller->modifierPreset = EasyMoveModifierPreset::optionCommand;
    controller->refreshActivation();
    // A changed preset is grabbed anew, which adds a second entry; its first combo carries the new
    // modifiers.
    ASSERT_EQ(grabLog->grabs.size(), 2);
    EXPECT_EQ(grabLog->grabs.back()[0].modifiers, SyntheticInput::optionKey | SyntheticInput::commandKey);

    trusted = false;
    controller->refreshActivation();
    EXPECT_FALSE(controller->isActive());
    trusted = true;
    // Trust is back at this point, so only the refused grab can keep the controller inactive.
    grabLog->refuse = true;
    controller->refreshActivation();
    EXPECT_FALSE(controller->isActive()) << "another program holds the press";
}

TEST_F(EasyMoveController, AClickWithoutMovementIsPostedAgainOnceTheWriterFinished)
{
    controller->handleMouseDown(false, {300, 300}, superAlt);
    ASSERT_TRUE(controller->activeSession());
    EXPECT_TRUE(grabLog->escape);
    // The press itself drops a placement still pending for the process, before any movement.
    EXPECT_EQ(dropped, QList<qint32>{77});
    // One pixel of travel still counts as a click, and the replay goes to the place of the press,
    // not of the release.
    controller->handleMouseUp(false, {301, 300});
    EXPECT_FALSE(controller->activeSession());
    EXPECT_FALSE(grabLog->escape);
    // This click has to be waited for, since it follows the writer; the one for a press over no
    // window is there as soon as handleMouseUp returns.
    ASSERT_TRUE(waitUntil([&] { return clicks.size() == 1; }));
    EXPECT_EQ(clicks.front(), qMakePair(false, QPointF(300, 300)));
    EXPECT_EQ(grabLog->lifted, 1);
    EXPECT_TRUE(ops().isEmpty());

    // A press over no window is no gesture: it comes back as a click at its release.
    controller->handleMouseDown(true, {50, 50}, superAlt);
    EXPECT_FALSE(controller->activeSession());
    controller->handleMouseDragged({80, 80});
    controller->handleMouseUp(true, {80, 80});
    ASSERT_EQ(clicks.size(), 2);
    // The 30 px of dragging change nothing here: without a session the click returns to where the
    // button went down.
    EXPECT_EQ(clicks.back(), qMakePair(true, QPointF(50, 50)));
}

TEST_F(EasyMoveController, MovesAreThrottledAndEscapePutsTheWindowBack)
{
    controller->handleMouseDown(false, {300, 300}, superAlt);
    controller->handleMouseDragged({310, 305});
    controller->handleMouseDragged({320, 310}); // within 10 ms: skipped
    ASSERT_FALSE(ops().isEmpty());
    // Travel is measured from the press: 310 − 300 and 305 − 300 move the corner from 100, 100 to
    // 110, 105. The skipped step would have given 120, 110.
    EXPECT_EQ(ops().back().frame.topLeft(), QPointF(110, 105));
    now += 0.02;
    controller->handleMouseDragged({330, 320});
    QList<EasyMoveApplyQueue::Op> written = ops();
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(written.back().kind, EasyMoveApplyQueue::Op::Kind::positionOnly);
    EXPECT_EQ(written.back().frame.topLeft(), QPointF(130, 120));

    controller->handleEscape();
    written = ops();
    EXPECT_EQ(written.back().kind, EasyMoveApplyQueue::Op::Kind::positionAndSize);
    EXPECT_EQ(written.back().frame, frame);
    EXPECT_FALSE(controller->activeSession());
    controller->handleMouseUp(false, {330, 320});
    // Gives a click that might have been queued the chance to arrive before the log is checked for
    // being empty.
    QCoreApplication::processEvents();
    EXPECT_TRUE(clicks.isEmpty()) << "the release after Escape is nobody's";
}

TEST_F(EasyMoveController, APointerThatStopsWithinTheSpacingStillTakesTheWindowThere)
{
    controller->handleMouseDown(false, {300, 300}, superAlt);
    controller->handleMouseDragged({310, 305});
    controller->handleMouseDragged({340, 330}); // within 10 ms, and the pointer stops here
    ASSERT_EQ(ops().size(), 1);
    // Waiting in real time does not move the test's clock, so the 10 ms must be added by hand
    // before the held move can fall due.
    now += 0.01;
    ASSERT_TRUE(waitUntil([&] { return ops().size() == 2; }, 2000)) << "held, not dropped";
    EXPECT_EQ(ops().back().frame.topLeft(), QPointF(140, 130));
    // Written once: the release at the same place adds only its own write.
    controller->handleMouseUp(false, {340, 330});
    QCoreApplication::processEvents();
    // Three writes: the first move, the held one and the final frame of the release.
    EXPECT_EQ(ops().size(), 3);
    EXPECT_EQ(ops().back().frame.topLeft(), QPointF(140, 130));
}

TEST_F(EasyMoveController, ResizesFollowTheNinthAndKeepTheMinimumSize)
{
    // Shift and the top-left ninth: an anchored resize.
    controller->handleMouseDown(false, {120, 120}, superAlt | shift);
    // No drag comes before the release, so the release alone must work out the frame. Travel of
    // −50, −30 moves the left edge to 50 and the top to 70, while right and bottom stay at 700 and
    // 500.
    controller->handleMouseUp(false, {70, 90});
    QList<EasyMoveApplyQueue::Op> written = ops();
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written.back().kind, EasyMoveApplyQueue::Op::Kind::anchoredResize);
    EXPECT_EQ(written.back().frame, QRectF(50, 70, 650, 430));

    // The right button in the middle: the bottom-right corner, never below 320 × 200.
    controller->handleMouseDown(true, {400, 300}, superAlt);
    // Travel of −800, −600 would make both sides −200, so the minimum takes over. The top-left
    // corner does not move, hence a write of the size only.
    controller->handleMouseUp(true, {-400, -300});
    written = ops();
    EXPECT_EQ(written.back().kind, EasyMoveApplyQueue::Op::Kind::sizeOnly);
    EXPECT_EQ(written.back().frame, QRectF(100, 100, 320, 200));

    // The right button with Shift starts nothing.
    controller->handleMouseDown(true, {400, 300}, superAlt | shift);
    EXPECT_FALSE(controller->activeSession());
}

} // namespace EasyMoveControllerTestFile
