#pragma once

#include <QObject>
#include <QPoint>

#include <chrono>
#include <memory>

// Watches the keyboard and the pointer buttons anywhere on the desktop, also
// while another application has the focus. It only observes: every key and
// click still reaches the window it was meant for. It keeps nothing of what is
// typed; a key is only compared with Escape.
class GlobalInputMonitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // True when observing; false where the window system offers no way to.
    virtual bool start() = 0;
    // Stops observing; the monitor may be started again.
    virtual void stop() = 0;
    virtual bool isStarted() const = 0;
    // While the left button is down, drag reports at most once per spacing
    // (zero, the default: one per burst of motion). Motion during the pause
    // is reported when it ends; other events may wait as long.
    virtual void setDragReportSpacing(std::chrono::milliseconds) {}
    // No drag reports until the next press of the left button: the receiver
    // has no use for the motion of this one.
    virtual void ignoreDragUntilNextPress() {}
    // No drag reports at all: the receiver needs only keys and buttons, and
    // the pointer's motion is not even read.
    virtual void ignoreDrags() {}

    // The one for the running platform: X11 under xcb, one that never starts elsewhere.
    static std::unique_ptr<GlobalInputMonitor> create(QObject* parent = nullptr);

Q_SIGNALS:
    void escapePressed();
    // Left, middle, right, back or forward; the position in Qt's global coordinates.
    void buttonPressed(Qt::MouseButton button, QPoint globalPosition);
    void buttonReleased(Qt::MouseButton button, QPoint globalPosition);
    // The pointer moved with the left button held; once for a burst of motion.
    // The position is for the receiver to ask for: most reports need none.
    void leftButtonDragged();
};
