#pragma once

#include "tools/windows/ManagedWindow.h"
#include "tools/windows/WindowAction.h"
#include "tools/windows/WindowDragSnapPoll.h"
#include "tools/windows/WindowSnapPreviewOverlayController.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class GlobalInputMonitor;
struct X11ScreenArea;

// Snaps another program's window into a half, quarter or the whole screen
// when it is dragged by its title bar and let go at a screen edge or corner,
// with a preview while the pointer is in such a zone. The drag itself is not
// ours to see: the controller watches the raw left button and Escape, polls
// the frontmost window away from the GUI thread and takes a drag for a window
// move once that window's origin moves with its size unchanged. GUI thread.
class WindowDragSnapController : public QObject {
    Q_OBJECT
public:
    static constexpr double windowMoveStartWindow = 0.18;
    static constexpr double pollSpacing = 0.035;
    static constexpr double moveDistance = 6;
    static constexpr double resizeDistance = 4;

    // What the controller calls outside itself; tests replace it.
    struct Environment {
        // Seconds, increasing.
        std::function<double()> clock;
        std::function<bool()> isTrusted;
        std::function<std::optional<qint32>()> frontmostPID;
        // Changes whenever a drag of content (a file, text, an image) begins.
        std::function<qint64()> dragSelectionCount;
        // The pointer in root coordinates.
        std::function<QPointF()> pointer;
        // Primary first.
        std::function<QList<X11ScreenArea>()> screens;
        std::function<std::unique_ptr<GlobalInputMonitor>()> makeMonitor;
        // Runs a poll off the GUI thread and calls deliver back on it.
        std::function<void(const DragSnapPollRequest&, QObject* receiver,
                           std::function<void(const DragSnapPollResult&)> deliver)>
            poll;
        std::function<void(const ManagedWindow& window, std::optional<qint32> pid, WindowAction action,
                           const QRectF& startFrame, const QRectF& targetFrame)>
            applySnap;
        // Each call gives a fresh one; the system's polls share one thread.
        static Environment system();
    };

    explicit WindowDragSnapController(Environment environment, QObject* parent = nullptr);
    ~WindowDragSnapController() override;

    void start();
    void stop();
    bool isStarted() const { return monitor_ != nullptr; }
    void resetDrag(bool hideOverlay, bool keepCancelled);
    // While an easy-move gesture holds the pointer its presses are not drags
    // of ours: the drag in progress is dropped and new presses are ignored.
    void setSuppressed(bool suppressed);

    // The raw events, as the monitor reports them.
    void leftMouseDown();
    void leftMouseDragged();
    void leftMouseUp();
    // True when it cancelled a snapping drag.
    bool escapePressed();
    void takePollResult(const DragSnapPollResult& result);

    WindowSnapPreviewOverlayController& overlay() { return overlay_; }
    bool isWindowMoving() const { return isWindowMoving_; }
    bool cancelledThisDrag() const { return cancelledThisDrag_; }
    quint64 dragGeneration() const { return dragGeneration_; }
    std::optional<WindowAction> activeAction() const { return activeAction_; }
    std::optional<QRectF> activeTargetRect() const { return activeTargetRect_; }
    const std::optional<ManagedWindow>& trackedWindow() const { return trackedWindow_; }

protected:
    // Escape in Brimora's own windows, swallowed when it cancelled a snap.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pollWindow(std::optional<qint32> pid, bool isDragging);
    // A poll of pid that starts from the drag's state now.
    DragSnapPollRequest pollRequest(qint32 pid, bool isDragging) const;
    // Width plus height change between the poll's first and current frame.
    static double sizeChange(const DragSnapPollResult& result);
    // The origin moved at least moveDistance with the size kept.
    static bool isMove(const DragSnapPollResult& result);
    void cancel();
    // A drag that cannot snap: its motion need not wake us.
    void ignoreRestOfDrag();
    // pointer: where the poll found it (root coordinates); asked for when none.
    void updatePreview(const std::optional<QPoint>& pointer);
    // Escape matters only while a drag is tracked.
    void listenForEscape(bool on);

    Environment env_;
    WindowSnapPreviewOverlayController overlay_;
    std::unique_ptr<GlobalInputMonitor> monitor_;
    bool listeningForEscape_ = false;
    bool suppressed_ = false;

    std::optional<qint32> trackedPID_;
    std::optional<ManagedWindow> trackedWindow_;
    std::optional<QRectF> initialWindowFrame_;
    qint64 dragStartSelectionCount_ = 0;
    double dragStartedAt_ = 0;
    bool isWindowMoving_ = false;
    bool cancelledThisDrag_ = false;
    bool pollInFlight_ = false;
    quint64 dragGeneration_ = 0;
    double lastPollTimestamp_ = 0;
    std::optional<WindowAction> activeAction_;
    std::optional<QRectF> activeTargetRect_;
};
