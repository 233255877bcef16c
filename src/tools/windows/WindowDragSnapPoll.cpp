/*
 * Works out, for one poll of a window drag, which window is followed, the frame it started from
 * and the frame it has now. pollDragWindow makes the decisions and reaches windows only through a
 * DragSnapWindowReader; the poller supplies the X11 reader and runs each poll as a job on its
 * queue. The request is a copied snapshot, and the result hands back the window and frames with
 * the request's pid, dragging flag and generation.
 */
#include "tools/windows/WindowDragSnapPoll.h"

#include "platform/x11/X11WindowAccess.h"
#include "tools/windows/WindowCallCounters.h"

#include <QThreadPool>

#include <tuple>

namespace {

constexpr double minimumWidth = 200, minimumHeight = 120;

class X11DragSnapWindowReader final : public DragSnapWindowReader {
public:
    explicit X11DragSnapWindowReader(X11::OwnConnection connection)
    {
        // Without a connection access_ stays null, and each read below then gives an empty result.
        if (connection.connection)
            access_ = std::make_unique<X11WindowAccess>(std::move(connection));
    }
    std::optional<ManagedWindow> focusedWindow(qint32 pid) override
    {
        return access_ ? ManagedWindow::focusedWindow(pid, *access_) : std::nullopt;
    }
    WindowFrameState readFrameAndState(const ManagedWindow& window) override
    {
        return access_ ? ::readFrameAndState(window, false, *access_) : WindowFrameState{};
    }
    std::optional<QRectF> readFrame(const ManagedWindow& window) override
    {
        return access_ ? ::readFrame(window, *access_) : std::nullopt;
    }
    std::pair<std::optional<QRectF>, std::optional<QPoint>> readFrameAndPointer(const ManagedWindow& window) override
    {
        if (!access_)
            return {};
        WindowCallCounters::count(WindowCallCounters::Call::attributeReadCalls);
        const auto [frame, pointer] = access_->readFrameAndPointer(window.window);
        return {frame ? std::optional(QRectF(*frame)) : std::nullopt, pointer};
    }

private:
    std::unique_ptr<X11WindowAccess> access_;
};

} // namespace

DragSnapPollResult pollDragWindow(const DragSnapPollRequest& request, DragSnapWindowReader& reader)
{
    DragSnapPollResult result{.pid = request.pid,
                              .trackedWindow = request.trackedWindow,
                              .initialFrame = request.initialFrame,
                              .isDragging = request.isDragging,
                              .generation = request.generation};
    // False while no process is tracked yet, so the first poll of a drag does not count as a
    // change.
    const bool processChanged = request.trackedPID && *request.trackedPID != request.pid;
    bool noCurrentFrame = false;
    // A change of process forces a look-up even in the middle of a move.
    if (!(request.isWindowMoving && request.trackedWindow && !processChanged)) {
        const std::optional<ManagedWindow> focused = reader.focusedWindow(request.pid);
        // Finding the tracked window again keeps its first frame. Reading that anew would hide the
        // movement: with a start at x 100 and the window now at 110, the difference must stay 10,
        // not drop to 0.
        if (focused && !(focused == request.trackedWindow && !processChanged)) {
            const WindowFrameState state = reader.readFrameAndState(*focused);
            const bool adoptable = !state.isFullScreen && !state.isMinimized && state.frame
                                   && state.frame->width() >= minimumWidth && state.frame->height() >= minimumHeight;
            if (adoptable) {
                result.trackedWindow = focused;
                // An unsuitable window of the same process leaves the tracked one in place; after
                // a change of process the old window and frame are dropped.
                result.initialFrame = state.frame;
            } else if (processChanged) {
                result.trackedWindow.reset();
                result.initialFrame.reset();
                noCurrentFrame = true;
            }
        }
    }
    if (noCurrentFrame)
        return result;
    // Outside a drag the start frame doubles as the current one, which reports no movement and
    // saves a read.
    if (request.isDragging) {
        // The pointer read here spares the preview a round trip on the GUI thread.
        if (result.trackedWindow)
            std::tie(result.currentFrame, result.pointer) = reader.readFrameAndPointer(*result.trackedWindow);
    } else
        result.currentFrame = result.initialFrame;
    return result;
}

WindowDragSnapPoller::WindowDragSnapPoller() : queue_(std::make_unique<QThreadPool>())
{
    // One thread: polls run in order, like a serial queue.
    queue_->setMaxThreadCount(1);
}

// Queued jobs use this object and reader_, so they must finish before the members go.
WindowDragSnapPoller::~WindowDragSnapPoller() { queue_->waitForDone(); }

void WindowDragSnapPoller::poll(const DragSnapPollRequest& request, QObject* receiver,
                                std::function<void(const DragSnapPollResult&)> deliver)
{
    queue_->start([this, request, target = QPointer(receiver), deliver = std::move(deliver)] {
        if (!reader_)
            reader_ = std::make_unique<X11DragSnapWindowReader>(X11::openOwnConnection());
        const DragSnapPollResult result = pollDragWindow(request, *reader_);
        if (!target)
            return;
        QMetaObject::invokeMethod(
            target.data(), [target, deliver, result] {
                if (target)
                    deliver(result);
            },
            Qt::QueuedConnection);
    });
}
