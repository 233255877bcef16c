#pragma once

#include "tools/windows/ManagedWindow.h"
#include "tools/windows/WindowGeometry.h"

#include <QObject>
#include <QRectF>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QThreadPool;

// The frame writes of an easy move or resize, taken off the GUI thread: at most
// one write runs and one waits, a newer write replacing the waiting one, so a
// slow window gets the latest frame and never a backlog. Once a gesture's
// first move has landed and nothing waits, later moves are one message each
// and go straight out, sparing a thread's wake-up per frame.
class EasyMoveApplyQueue {
public:
    struct Op {
        enum class Kind { positionOnly, sizeOnly, positionAndSize, anchoredResize };
        Kind kind = Kind::positionOnly;
        // The position, the size or both, as the kind says.
        QRectF frame;
        // Anchored resize: the frame at mouse-down and the edges that move.
        QRectF initial;
        EasyResizeEdges edges;
    };

    // Applies one write; made and used on the queue's thread only.
    class Writer {
    public:
        virtual ~Writer() = default;
        virtual void apply(const ManagedWindow& window, const Op& op) = 0;
        // Moves a window an earlier write of this gesture has already taken
        // out of maximised state: called on the submitting thread, so it must
        // never wait. False when this writer has no such move.
        virtual bool moveSettled(const ManagedWindow&, QPointF) { return false; }
    };
    using WriterFactory = std::function<std::unique_ptr<Writer>()>;

    // The system's writer: a connection of its own, the anchored resize waiting
    // for the window's new size before it writes the position.
    static WriterFactory systemWriter();

    explicit EasyMoveApplyQueue(WriterFactory makeWriter = systemWriter());
    ~EasyMoveApplyQueue();

    // Drops a write not yet started. X11 has no enhanced-interface switch, so
    // nothing else is needed before a gesture.
    void beginGesture(const ManagedWindow& window);
    void submit(const ManagedWindow& window, const Op& op);
    // After every earlier write (a final frame drops the one still waiting):
    // writes the final frame when given and calls completion on receiver's thread.
    void finish(const ManagedWindow& window, const std::optional<QRectF>& finalFrame, QObject* receiver = nullptr,
                std::function<void()> completion = {});
    // Tests: waits until every queued write ran.
    void waitForDone();

private:
    void drain();
    Writer& writer();

    WriterFactory makeWriter_;
    std::unique_ptr<Writer> writer_;
    std::unique_ptr<QThreadPool> queue_;
    std::mutex lock_;
    struct Pending {
        ManagedWindow window;
        Op op;
        quint64 gesture = 0;
    };
    std::optional<Pending> pending_;
    bool drainScheduled_ = false;
    int finishing_ = 0;
    quint64 gesture_ = 0;
    // The window this gesture's moves may go straight to.
    std::optional<ManagedWindow> settled_;
};

// Where an anchored resize puts the window once it took its new size: the
// right or bottom edge of initial stays where a left or top edge moved. With
// no size read back, the target's size counts.
QPointF anchoredResizePosition(const QRectF& target, const QRectF& initial, EasyResizeEdges edges,
                               const std::optional<QSizeF>& sizeReadBack);
