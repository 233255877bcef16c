/*
 * Carries window frame writes from the submitting thread to a pool limited to one thread. submit
 * leaves the newest write in pending_ and starts drain unless one is already scheduled; drain
 * takes writes out until the slot is empty. Once a position-only write of the current gesture has
 * run, settled_ names its window and submit may move it directly. finish closes a gesture behind
 * the work already queued. lock_ guards the slot, the gesture number and the flags that tell
 * whether the writer is idle.
 */
#include "tools/windows/EasyMoveApplyQueue.h"

#include "platform/x11/X11WindowAccess.h"
#include "tools/windows/WindowCallCounters.h"
#include "tools/windows/WindowListSnapshotCache.h"

#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

namespace {

using Call = WindowCallCounters::Call;

// access_ stays null when no connection can be opened. apply then does nothing and moveSettled
// returns false, which sends submit back to the queued path.
class X11Writer : public EasyMoveApplyQueue::Writer {
public:
    X11Writer()
    {
        if (X11::OwnConnection own = X11::openOwnConnection(); own.connection)
            access_ = std::make_unique<X11WindowAccess>(std::move(own));
    }

    void apply(const ManagedWindow& window, const EasyMoveApplyQueue::Op& op) override
    {
        if (!access_)
            return;
        using Kind = EasyMoveApplyQueue::Op::Kind;
        const QRect frame = op.frame.toRect();
        switch (op.kind) {
        case Kind::positionOnly: write(window, frame, X11WindowAccess::position); break;
        case Kind::sizeOnly: write(window, frame, X11WindowAccess::size); break;
        case Kind::positionAndSize:
            write(window, frame, X11WindowAccess::positionAndSize);
            // finish writes its final frame with this kind, so the cached window list is dropped
            // there and not on each step of a drag.
            WindowListSnapshotCache::shared().invalidate();
            break;
        case Kind::anchoredResize: {
            // Watching starts before the size is written, so the notification that write causes
            // cannot arrive unobserved.
            access_->watchConfigure(window.window);
            const std::optional<QRect> before = access_->readFrame(window.window);
            write(window, frame, X11WindowAccess::size);
            // The position depends on the size the window took. The first
            // ConfigureNotify may still show the old size, so the wait is for
            // the new one; a window that rounds its size ends the wait by time.
            if (before)
                access_->waitForConfigure(window.window, std::chrono::milliseconds(100),
                                          QRect(before->topLeft(), frame.size()));
            // The size is read back because a window may take another size than the one asked for,
            // and the position must fit the real one.
            const std::optional<QRect> now = access_->readFrame(window.window);
            const QPointF p = anchoredResizePosition(op.frame, op.initial, op.edges,
                                                     now ? std::optional(QSizeF(now->size())) : std::nullopt);
            write(window, QRect(p.toPoint(), frame.size()), X11WindowAccess::position);
            break;
        }
        }
    }

    // Runs on the submitting thread while no queue task uses the writer, so access_ still has one
    // user at a time.
    bool moveSettled(const ManagedWindow& window, QPointF topLeft) override
    {
        if (!access_)
            return false;
        WindowCallCounters::count(Call::attributeWriteCalls);
        access_->moveTo(window.window, topLeft.toPoint());
        return true;
    }

private:
    void write(const ManagedWindow& window, const QRect& frame, X11WindowAccess::WriteParts parts)
    {
        WindowCallCounters::count(Call::attributeWriteCalls);
        access_->moveResize(window.window, frame, parts);
    }

    std::unique_ptr<X11WindowAccess> access_;
};

// Without a window system there is nothing to write to.
class NoWriter : public EasyMoveApplyQueue::Writer {
public:
    void apply(const ManagedWindow&, const EasyMoveApplyQueue::Op&) override {}
};

} // namespace

EasyMoveApplyQueue::WriterFactory EasyMoveApplyQueue::systemWriter()
{
    return [] { return std::make_unique<X11Writer>(); };
}

EasyMoveApplyQueue::EasyMoveApplyQueue(WriterFactory makeWriter)
    : makeWriter_(std::move(makeWriter)), queue_(std::make_unique<QThreadPool>())
{
    // One thread: the writes run in the order they were queued.
    queue_->setMaxThreadCount(1);
}

// The waiting write is dropped, but tasks already queued capture this and have to end before the
// members go. A finish among them still writes its final frame.
EasyMoveApplyQueue::~EasyMoveApplyQueue()
{
    {
        std::lock_guard lock(lock_);
        pending_.reset();
    }
    queue_->waitForDone();
}

// Called from queue tasks, so the connection is opened off the submitting thread at the first
// write. NoWriter stands in for a missing factory or a null result, which keeps the reference
// valid.
EasyMoveApplyQueue::Writer& EasyMoveApplyQueue::writer()
{
    if (!writer_)
        writer_ = makeWriter_ ? makeWriter_() : nullptr;
    if (!writer_)
        writer_ = std::make_unique<NoWriter>();
    return *writer_;
}

// The higher number keeps a write of the previous gesture that is still running from settling its
// window for this one.
void EasyMoveApplyQueue::beginGesture(const ManagedWindow&)
{
    std::lock_guard lock(lock_);
    pending_.reset();
    settled_.reset();
    ++gesture_;
}

void EasyMoveApplyQueue::submit(const ManagedWindow& window, const Op& op)
{
    {
        // writer_ is tested last: it is read only when no task can be creating it. Holding lock_
        // during the direct move also keeps finish from queueing work for the same writer
        // meanwhile.
        std::lock_guard lock(lock_);
        // Nothing runs or waits on the queue, so the writer is idle.
        const bool straight = op.kind == Op::Kind::positionOnly && settled_ == window && !drainScheduled_
                              && finishing_ == 0 && writer_;
        if (straight && writer_->moveSettled(window, op.frame.topLeft()))
            return;
        pending_ = Pending{window, op, gesture_};
        // The scheduled drain looks into the slot again before it clears the flag, so it will find
        // this write.
        if (drainScheduled_)
            return;
        drainScheduled_ = true;
    }
    queue_->start([this] { drain(); });
}

void EasyMoveApplyQueue::drain()
{
    for (;;) {
        std::optional<Pending> next;
        {
            // Emptying the slot and clearing the flag share one lock. A submit either sees the
            // flag set and its write is picked up, or sees it clear and starts a new drain.
            std::lock_guard lock(lock_);
            next.swap(pending_);
            if (!next) {
                drainScheduled_ = false;
                return;
            }
        }
        // Applied without the lock, so submit can replace the waiting write while a slow window is
        // being served.
        writer().apply(next->window, next->op);
        std::lock_guard lock(lock_);
        if (next->gesture != gesture_)
            continue;
        if (next->op.kind == Op::Kind::positionOnly)
            settled_ = next->window;
        else
            settled_.reset();
    }
}

// finishing_ keeps later moves off the direct path until this task has used the writer. With one
// thread, the task runs after a drain queued earlier.
void EasyMoveApplyQueue::finish(const ManagedWindow& window, const std::optional<QRectF>& finalFrame, QObject* receiver,
                                  std::function<void()> completion)
{
    // A final frame replaces whatever waits. Without one the waiting write
    // stays: it is the gesture's last frame, queued just before the finish.
    {
        std::lock_guard lock(lock_);
        if (finalFrame)
            pending_.reset();
        settled_.reset();
        ++finishing_;
    }
    queue_->start([this, window, finalFrame, target = QPointer(receiver), hasReceiver = receiver != nullptr,
                   completion = std::move(completion)] {
        if (finalFrame)
            writer().apply(window, Op{Op::Kind::positionAndSize, *finalFrame, {}, {}});
        {
            std::lock_guard lock(lock_);
            --finishing_;
        }
        // A receiver destroyed in the meantime cancels the completion. If none was given, the
        // completion runs right here on the pool thread.
        if (!completion || (hasReceiver && !target))
            return;
        if (!hasReceiver) {
            completion();
            return;
        }
        QMetaObject::invokeMethod(
            target.data(), [target, completion] {
                if (target)
                    completion();
            },
            Qt::QueuedConnection);
    });
}

void EasyMoveApplyQueue::waitForDone() { queue_->waitForDone(); }

// With the left edge moving, initial.right() at 500 and a target 305 wide, a window that took only
// 300 gets x = 500 - 300 = 200 instead of 195, and its right edge stays at 500. The top edge works
// the same way with the height.
QPointF anchoredResizePosition(const QRectF& target, const QRectF& initial, EasyResizeEdges edges,
                               const std::optional<QSizeF>& sizeReadBack)
{
    const QSizeF size = sizeReadBack ? *sizeReadBack : target.size();
    const double x = edges.contains(EasyResizeEdge::left) ? initial.right() - size.width() : target.x();
    const double y = edges.contains(EasyResizeEdge::top) ? initial.bottom() - size.height() : target.y();
    return {x, y};
}
