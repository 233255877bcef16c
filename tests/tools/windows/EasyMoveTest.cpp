/*
 * Checks the arithmetic behind a drag and the queue that carries its frames to a window. The
 * gesture functions are called with plain values: preset and buttons give a mode, the pointer's
 * place gives the edges, and travel gives a new origin. The queue runs with a writer that can be
 * held inside its first write, which makes coalescing repeatable instead of a matter of timing.
 * Operations are told apart by their x, so the expected lists read as the order of submission.
 */
#include "platform/GlobalInputMonitor.h"
#include "platform/SyntheticInput.h"
#include "support/TempHome.h"
#include "tools/windows/EasyMoveApplyQueue.h"
#include "tools/windows/EasyMoveGesture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace EasyMoveTestFile {

namespace {

using Mode = EasyWindowGestureMode;
constexpr int shift = SyntheticInput::shiftKey, control = SyntheticInput::controlKey,
              option = SyntheticInput::optionKey, command = SyntheticInput::commandKey;
// Plain integers, so that edges can be combined with | and compared with rawValue.
constexpr int L = int(EasyResizeEdge::left), R = int(EasyResizeEdge::right), T = int(EasyResizeEdge::top),
              B = int(EasyResizeEdge::bottom);


} // namespace

// Each row is one press; an empty mode means that it starts no gesture. The modifiers must match
// the preset exactly apart from Shift, so one missing or one extra modifier is enough to refuse
// the press.
TEST(EasyMoveGesture, ThePresetTableDecidesWhichPressStartsWhat)
{
    struct Case {
        EasyMoveModifierPreset preset;
        bool right;
        int modifiers;
        std::optional<Mode> mode;
    };
    using P = EasyMoveModifierPreset;
    const Case cases[] = {
        {P::controlOption, false, control | option, Mode::move},
        {P::controlOption, false, control | option | shift, Mode::resize},
        {P::controlOption, true, control | option, Mode::resize},
        {P::controlOption, true, control | option | shift, std::nullopt}, // the application's
        {P::controlOption, false, control, std::nullopt},
        {P::controlOption, false, control | option | command, std::nullopt},
        {P::controlOption, false, 0, std::nullopt},
        {P::controlCommand, false, control | command, Mode::move},
        {P::controlCommand, false, control | option, std::nullopt},
        {P::optionCommand, false, option | command | shift, Mode::resize},
        {P::optionCommand, true, option | command, Mode::resize},
        // Bits other than the four modifiers are not compared.
        {P::controlOption, false, control | option | 0x10000, Mode::move},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EasyMoveGesture::modeFor(c.preset, c.right, c.modifiers), c.mode)
            << int(c.preset) << " right " << c.right << " modifiers " << c.modifiers;
}

TEST(EasyMoveGesture, TheNinthUnderThePointerChoosesTheEdges)
{
    const QRectF frame(100, 100, 300, 300);
    // Rows top to bottom, columns left to right; on a third exactly counts as the middle.
    const int expected[3][3] = {{L | T, T, R | T}, {L, R | B, R}, {L | B, B, R | B}};
    // One point inside each third of 100 to 400: 50, 150 and 250 px in, or 1/6, 1/2 and 5/6. The
    // column picks x and the row picks y.
    const double at[3] = {150, 250, 350};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(EasyMoveGesture::edgesFor({at[column], at[row]}, frame).rawValue, expected[row][column])
                << row << "," << column;
    }
    // 100 of 300 px is exactly a third and already belongs to the middle, which resizes from the
    // bottom-right corner. One pixel less, 99 of 300, is still the top-left ninth.
    EXPECT_EQ(EasyMoveGesture::edgesFor({200, 200}, frame).rawValue, R | B) << "rx = ry = 1/3";
    EXPECT_EQ(EasyMoveGesture::edgesFor({199, 199}, frame).rawValue, L | T);
    // 5 / 1 lies far past the last third on both axes, so the result is the bottom-right corner
    // and nothing is divided by zero.
    EXPECT_EQ(EasyMoveGesture::edgesFor({5, 5}, QRectF(0, 0, 0, 0)).rawValue, R | B) << "an empty frame divides by 1";
}

TEST(EasyMoveGesture, AMovedWindowStaysBelowTheTopUnlessAScreenLiesAbove)
{
    const QRectF screen(0, 0, 1000, 800), visible(0, 30, 1000, 770);
    const QRectF initial(100, 100, 400, 300);
    // x is 100 + 20.5 = 120.5, rounded to 121. y would be −100 and is held at 30, the top of the
    // visible area rather than of the screen.
    EXPECT_EQ(EasyMoveGesture::movedOrigin(initial, {20.5, -200}, screen, visible, {screen}), QPointF(121, 30));
    // 10 − 30.5 = −20.5 becomes −21, and 100 + 50.5 = 150.5 becomes 151. Only the top is held: the
    // window may pass the left edge.
    EXPECT_EQ(EasyMoveGesture::movedOrigin(QRectF(10, 100, 400, 300), {-30.5, 50.5}, screen, visible, {screen}),
              QPointF(-21, 151))
        << "halves round away from zero";
    const QRectF above(0, -600, 800, 600), aside(1200, -600, 800, 600);
    // The upper screen spans x 0 to 800 and the window 100 to 500, so they overlap and y = −100
    // stands. The screen that starts at x 1200 misses that span, and the top is held at 30 again.
    EXPECT_EQ(EasyMoveGesture::movedOrigin(initial, {0, -200}, screen, visible, {screen, above}), QPointF(100, -100));
    EXPECT_EQ(EasyMoveGesture::movedOrigin(initial, {0, -200}, screen, visible, {screen, aside}), QPointF(100, 30))
        << "a screen above but away from the window's span does not count";
}

namespace {

// Records the writes; the first one waits until released, as a slow window would.
class SlowWriter : public EasyMoveApplyQueue::Writer {
public:
    // Shared between the test and the writer the queue creates and owns; the mutex guards every
    // field while the queue is at work.
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        bool holdFirst = true;
        bool firstStarted = false;
        QList<EasyMoveApplyQueue::Op> writes;
        // Moves sent straight, by their x.
        QList<double> straight;
    };
    explicit SlowWriter(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    void apply(const ManagedWindow&, const EasyMoveApplyQueue::Op& op) override
    {
        std::unique_lock lock(shared_->mutex);
        shared_->writes.append(op);
        // Only the first write can block. Waiting on the condition gives up the mutex, so the test
        // can look at firstStarted and clear holdFirst in the meantime.
        if (shared_->writes.size() == 1) {
            shared_->firstStarted = true;
            shared_->changed.notify_all();
            shared_->changed.wait(lock, [&] { return !shared_->holdFirst; });
        }
    }
    // Takes the moves that bypass the queue. After the true returned here the queue does not write
    // the same move through apply() as well, so each x lands in one list only.
    bool moveSettled(const ManagedWindow&, QPointF topLeft) override
    {
        std::lock_guard lock(shared_->mutex);
        shared_->straight.append(topLeft.x());
        return true;
    }

private:
    std::shared_ptr<Shared> shared_;
};

EasyMoveApplyQueue::Op positionAt(double x)
{
    return {EasyMoveApplyQueue::Op::Kind::positionOnly, QRectF(x, 0, 400, 300), {}, {}};
}

} // namespace

TEST(EasyMoveApplyQueue, SubmitsDuringASlowWriteCoalesceAndTheFinalFrameComesLast)
{
    auto shared = std::make_shared<SlowWriter::Shared>();
    EasyMoveApplyQueue queue([shared] { return std::make_unique<SlowWriter>(shared); });
    const ManagedWindow window{1, 42};
    queue.beginGesture(window);
    queue.submit(window, positionAt(0));
    {
        std::unique_lock lock(shared->mutex);
        // The ten submits must not begin before the first write is under way; otherwise they could
        // replace it while it still waits, and the count of two would not hold.
        ASSERT_TRUE(shared->changed.wait_for(lock, std::chrono::seconds(5), [&] { return shared->firstStarted; }));
    }
    for (int i = 1; i <= 10; ++i)
        queue.submit(window, positionAt(i * 10));
    {
        std::lock_guard lock(shared->mutex);
        shared->holdFirst = false;
    }
    shared->changed.notify_all();
    queue.waitForDone();
    // The held write and one more: each submit replaced the one waiting before it, so nine of the
    // ten frames were never written.
    ASSERT_EQ(shared->writes.size(), 2);
    EXPECT_EQ(shared->writes[1].frame.x(), 100) << "the tenth frame";

    // A finish drops what still waits and writes its final frame after every earlier write.
    queue.submit(window, positionAt(500));
    bool completed = false;
    QObject receiver;
    queue.finish(window, QRectF(7, 8, 400, 300), &receiver, [&] { completed = true; });
    queue.waitForDone();
    // The callback is waited for separately, so the test does not depend on it having run by the
    // time waitForDone() returns.
    ASSERT_TRUE(waitUntil([&] { return completed; }));
    // At least three, because the move to 500 may or may not get a write of its own. What counts
    // is that the final frame is last.
    ASSERT_GE(shared->writes.size(), 3);
    EXPECT_EQ(shared->writes.back().kind, EasyMoveApplyQueue::Op::Kind::positionAndSize);
    EXPECT_EQ(shared->writes.back().frame, QRectF(7, 8, 400, 300));
}

TEST(EasyMoveApplyQueue, MovesGoStraightOnlyOnceTheGesturesFirstWriteLandedAndNothingWaits)
{
    auto shared = std::make_shared<SlowWriter::Shared>();
    // Nothing in this test releases a held write, so without this the first waitForDone() would
    // never return.
    shared->holdFirst = false;
    EasyMoveApplyQueue queue([shared] { return std::make_unique<SlowWriter>(shared); });
    const ManagedWindow window{1, 42}, other{2, 43};
    queue.beginGesture(window);
    queue.submit(window, positionAt(10));
    // Lets the gesture's first write land, which is what allows 20 and 30 to go straight. The
    // later waits also keep queued operations from replacing one another.
    queue.waitForDone();
    queue.submit(window, positionAt(20));
    queue.submit(window, positionAt(30));
    // Another window, a size and a new gesture each go through the queue first.
    queue.submit(other, positionAt(40));
    queue.waitForDone();
    queue.submit(window, {EasyMoveApplyQueue::Op::Kind::sizeOnly, QRectF(0, 0, 500, 300), {}, {}});
    queue.waitForDone();
    queue.submit(window, positionAt(50));
    queue.waitForDone();
    queue.beginGesture(window);
    queue.submit(window, positionAt(60));
    queue.waitForDone();
    std::lock_guard lock(shared->mutex);
    EXPECT_EQ(shared->straight, QList<double>({20, 30}));
    QList<double> queued;
    // A size has no telling x, so −1 marks its place in the order.
    for (const EasyMoveApplyQueue::Op& op : shared->writes)
        queued.append(op.kind == EasyMoveApplyQueue::Op::Kind::sizeOnly ? -1 : op.frame.x());
    EXPECT_EQ(queued, QList<double>({10, 40, -1, 50, 60}));
}

// The right edge at 500 and the bottom at 400 must stay. The window took 440 × 330 instead of 447
// × 333, so its corner goes to 500 − 440 = 60 and 400 − 330 = 70.
TEST(EasyMoveApplyQueue, AnAnchoredResizeKeepsTheOppositeEdgesWhateverSizeTheWindowTook)
{
    const QRectF initial(100, 100, 400, 300);
    const QRectF target(53, 67, 447, 333); // dragged up and left
    const EasyResizeEdges leftTop{L | T};
    // A window that takes sizes in steps of 10 only.
    EXPECT_EQ(anchoredResizePosition(target, initial, leftTop, QSizeF(440, 330)), QPointF(60, 70));
    // When the size taken is unknown, the target's own corner is used.
    EXPECT_EQ(anchoredResizePosition(target, initial, leftTop, std::nullopt), QPointF(53, 67));
    // Only the left edge is dragged, so only x is worked out from the size; y is the target's 67,
    // not 400 − 300.
    EXPECT_EQ(anchoredResizePosition(target, initial, {L}, QSizeF(440, 300)), QPointF(60, 67));
}

} // namespace EasyMoveTestFile
