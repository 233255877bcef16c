#pragma once

#include "platform/ModifierDragGrab.h"
#include "tools/windows/EasyMoveApplyQueue.h"
#include "tools/windows/EasyMoveGesture.h"
#include "tools/windows/WindowHitTest.h"
#include "tools/windows/WindowSnapPreviewOverlayController.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

struct X11ScreenArea;

// Moves another program's window by a drag anywhere inside it with a modifier
// combination held, and resizes it with Shift added or with the right button.
// The presses that start a gesture, its motion and its release never reach the
// window below; a modifier click without movement is posted again as a plain
// click. While moving, the window snaps like a title-bar drag does. GUI thread.
class EasyMoveResizeController : public QObject {
    Q_OBJECT
public:
    static constexpr double dragSpacing = 0.01;
    static constexpr double movedDistance = 2;
    static constexpr double minimumWidth = 320;
    static constexpr double minimumHeight = 200;

    // What the controller calls outside itself; tests replace parts of it.
    struct Environment {
        // Seconds, increasing.
        std::function<double()> clock;
        // One frame of the display, in seconds; none for no frame limit.
        std::function<double()> frameSeconds;
        std::function<bool()> isTrusted;
        std::function<std::optional<WindowUnderPointer>(const QPointF&)> windowUnderPointer;
        // Primary first.
        std::function<QList<X11ScreenArea>()> screens;
        std::function<std::unique_ptr<ModifierDragGrab>()> makeGrab;
        EasyMoveApplyQueue::WriterFactory writer;
        // Posts a plain click; the controller lifts its grabs around it.
        std::function<void(bool rightButton, const QPointF& at)> postClick;
        std::function<void(const ManagedWindow& window, qint32 pid, WindowAction action, const QRectF& startFrame,
                           const QRectF& targetFrame)>
            applySnap;
        // A gesture wins over a remembered place waiting for the same process.
        std::function<void(qint32 pid)> dropPendingPlacement;
        static Environment system();
    };

    struct Session {
        EasyWindowGestureMode mode = EasyWindowGestureMode::move;
        bool rightButton = false;
        ManagedWindow window;
        qint32 pid = 0;
        QPointF startPointer;
        int startModifiers = 0;
        QRectF initialFrame;
        EasyResizeEdges edges;
        std::optional<QRectF> resizeVisibleBounds;
        bool hasMoved = false;
        double lastAppliedTimestamp = 0;
        std::optional<WindowAction> activeSnapAction;
        std::optional<QRectF> activeSnapTargetRect;
    };

    explicit EasyMoveResizeController(Environment environment, QObject* parent = nullptr);
    ~EasyMoveResizeController() override;

    bool isEnabledSetting = false;
    EasyMoveModifierPreset modifierPreset = EasyMoveModifierPreset::controlOption;
    bool snapEnabled = true;

    // Takes the presses when the setting is on and access is granted, else
    // ends any gesture and gives them back.
    void refreshActivation();
    // Whether the presses are taken now.
    bool isActive() const { return grab_ != nullptr; }

    // The grab's reports; points in root coordinates.
    void handleMouseDown(bool rightButton, const QPointF& pointer, int modifiers);
    void handleMouseDragged(const QPointF& pointer);
    void handleMouseUp(bool rightButton, const QPointF& pointer);
    void handleEscape();
    // The pointer went back to the windows without a release of ours.
    void handleGrabEnded();

    const std::optional<Session>& activeSession() const { return activeSession_; }
    WindowSnapPreviewOverlayController& overlay() { return overlay_; }
    EasyMoveApplyQueue& applyQueue() { return applyQueue_; }

Q_SIGNALS:
    // A gesture took the pointer, or gave it back.
    void gestureActiveChanged(bool active);

private:
    // At least dragSpacing, and a frame: a window cannot show more writes than that.
    double writeSpacing() const;
    bool beginGesture(bool resize, bool rightButton, int modifiers, const QPointF& pointer);
    void updateGesture(bool isDrag, const QPointF& pointer);
    void endGesture(const QPointF& pointer);
    void abandonGesture();
    // Clears the gesture and fades the preview out.
    std::optional<Session> takeSession();
    void installGrab();
    void removeGrab();
    void replayClick(bool rightButton, const QPointF& at);

    Environment env_;
    WindowSnapPreviewOverlayController overlay_;
    EasyMoveApplyQueue applyQueue_;
    std::unique_ptr<ModifierDragGrab> grab_;
    EasyMoveModifierPreset grabbedPreset_ = EasyMoveModifierPreset::controlOption;
    std::optional<Session> activeSession_;
    // A taken press that starts no gesture: posted again as a click at its release.
    struct PassedPress {
        bool rightButton = false;
        QPointF pointer;
    };
    std::optional<PassedPress> passedPress_;
    // The latest pointer of a drag that came within writeSpacing() of the last
    // write: written when the spacing has passed, so a pointer that stops
    // there still takes the window there.
    std::optional<QPointF> heldPointer_;
    double heldReportedAt_ = 0;
    QTimer heldMoveTimer_;
};
