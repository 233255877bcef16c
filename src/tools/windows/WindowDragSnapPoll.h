#pragma once

#include "tools/windows/ManagedWindow.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QThreadPool;
class X11WindowAccess;

// What one poll of the dragged window starts from: copies of the drag's state.
struct DragSnapPollRequest {
    qint32 pid = 0;
    std::optional<qint32> trackedPID;
    std::optional<ManagedWindow> trackedWindow;
    std::optional<QRectF> initialFrame;
    bool isWindowMoving = false;
    bool isDragging = false;
    quint64 generation = 0;
};

struct DragSnapPollResult {
    qint32 pid = 0;
    std::optional<ManagedWindow> trackedWindow;
    std::optional<QRectF> initialFrame;
    std::optional<QRectF> currentFrame;
    // Where the pointer was at the read, in root coordinates (device pixels),
    // when the reader could tell.
    std::optional<QPoint> pointer;
    bool isDragging = false;
    quint64 generation = 0;
};

// The window reads a poll makes.
class DragSnapWindowReader {
public:
    virtual ~DragSnapWindowReader() = default;
    virtual std::optional<ManagedWindow> focusedWindow(qint32 pid) = 0;
    virtual WindowFrameState readFrameAndState(const ManagedWindow& window) = 0;
    virtual std::optional<QRectF> readFrame(const ManagedWindow& window) = 0;
    // The frame, and where the pointer is (root coordinates) when the reader can tell.
    virtual std::pair<std::optional<QRectF>, std::optional<QPoint>> readFrameAndPointer(const ManagedWindow& window)
    {
        return {readFrame(window), std::nullopt};
    }
};

// Finds or keeps the window to track and reads where it is now. A window is
// adopted only when it is neither full screen nor minimised and at least
// 200 × 120; within a move it is not looked up again.
DragSnapPollResult pollDragWindow(const DragSnapPollRequest& request, DragSnapWindowReader& reader);

// Runs polls one at a time on a thread of its own with an X connection of its
// own, so a slow client never stalls the pointer or the preview.
class WindowDragSnapPoller {
public:
    WindowDragSnapPoller();
    ~WindowDragSnapPoller();

    // deliver runs on receiver's thread with the result, unless receiver is gone.
    void poll(const DragSnapPollRequest& request, QObject* receiver,
              std::function<void(const DragSnapPollResult&)> deliver);

private:
    std::unique_ptr<QThreadPool> queue_;
    // Made and used on the queue's thread only.
    std::unique_ptr<DragSnapWindowReader> reader_;
};
