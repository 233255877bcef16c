#pragma once

#include "platform/RecordingInputMonitor.h"
#include "platform/x11/X11HotKeyKeymap.h"

#include <QPointer>

#include <xcb/xcb.h>

#include <bitset>
#include <memory>
#include <optional>

class QSocketNotifier;

// XInput 2 raw pointer events, and raw key events only when asked, selected on
// the root window through a connection of its own and read on the GUI thread.
// Raw events arrive whichever window has the focus, ours included, so one
// stream covers the whole desktop and this application alike.
class X11RecordingInputMonitor : public RecordingInputMonitor {
    Q_OBJECT
public:
    explicit X11RecordingInputMonitor(QObject* parent = nullptr);
    ~X11RecordingInputMonitor() override;

    bool start(bool pointer, bool keys) override;
    void stop() override;
    std::optional<QPoint> pointerRootPosition() const override;

    // The XInput 2 event mask this monitor's connection has on the root, as the
    // server reports it; nothing when there is no connection or no answer.
    std::optional<uint32_t> selectedRootEvents() const;

private:
    void readEvents();
    void handle(const xcb_generic_event_t* event);
    void handleKey(xcb_keycode_t keycode, bool pressed);
    void emitPointer(RecordingInputEvent::Kind kind, int button);
    bool select(uint32_t mask);

    std::shared_ptr<xcb_connection_t> connection_;
    xcb_window_t root_ = XCB_NONE;
    int xinputOpcode_ = -1;
    bool started_ = false;
    std::optional<X11HotKeyKeymap> keymap_;
    X11ModifierMasks modifierMasks_;
    // Keys down now: a press of a held key is a repeat, and the held modifier
    // keys say which modifiers a press comes with, in the order the server
    // saw them (a pointer query would answer after later releases).
    std::bitset<256> held_;
    QPointer<QSocketNotifier> notifier_;
};
