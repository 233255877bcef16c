#pragma once

#include "platform/ModifierDragGrab.h"
#include "platform/x11/X11Connection.h"

#include <QPointer>

#include <mutex>
#include <vector>

class QSocketNotifier;
class QTimer;

// Passive button grabs on the root window in asynchronous mode, on a
// connection of its own read on the creating thread. With a motion spacing,
// the connection is left unread for that long after a motion report: the
// motion piled up meanwhile comes as one report, so a fast pointer wakes us
// once a spacing and not once an event.
class X11ModifierDragGrab : public ModifierDragGrab {
    Q_OBJECT
public:
    // Null when the display cannot be reached.
    static std::unique_ptr<X11ModifierDragGrab> connect();
    ~X11ModifierDragGrab() override;

    bool grab(const QList<Combo>& combos) override;
    void release() override;
    bool isGrabbed() const override;
    void grabEscape(bool on) override;
    void withGrabsLifted(const std::function<void()>& post) override;

private:
    struct Held {
        uint8_t button = 0;
        quint16 mask = 0;
    };
    explicit X11ModifierDragGrab(X11::OwnConnection own);
    void readEvents();
    // A round trip may have queued events where the notifier never sees them.
    void readQueuedLater();
    void resumeReading();
    // Every request checked; false when any was refused, and then none is kept.
    bool takeButtons(const std::vector<Held>& grabs);
    void dropButtons(const std::vector<Held>& grabs);
    void roundTrip();

    X11::OwnConnection own_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    mutable std::mutex mutex_;
    std::vector<Held> buttons_;
    std::vector<Held> escapes_;
    uint8_t escapeKeycode_ = 0;
    quint16 alt_ = 0, super_ = 0, numLock_ = 0;
    QPointer<QSocketNotifier> notifier_;
    QTimer* pause_ = nullptr;
};
