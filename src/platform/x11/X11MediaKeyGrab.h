#pragma once

#include "platform/MediaKeyGrab.h"

#include <xcb/xcb.h>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <thread>

// Passive grabs of the five keys with any modifiers, in synchronous keyboard
// mode, on a connection and a thread of their own: each press waits in the
// server until the decision lets it go on (replay) or keeps it (async), so the
// GUI thread is never in the path of the keyboard.
class X11MediaKeyGrab : public MediaKeyGrab {
public:
    X11MediaKeyGrab();
    ~X11MediaKeyGrab() override;

    bool start(Decide decide) override;
    void stop() override;
    bool isRunning() const override { return thread_.joinable(); }

private:
    // Grabs every key the keymap carries; false when one was refused.
    bool grabKeys();
    void ungrabKeys();
    void run();
    void handlePress(const xcb_key_press_event_t* event);
    void handleRelease(const xcb_key_release_event_t* event);

    std::shared_ptr<xcb_connection_t> connection_;
    xcb_window_t root_ = 0;
    std::map<xcb_keycode_t, int> keyTypes_;
    quint16 altMask_ = 0;
    std::set<xcb_keycode_t> swallowedDown_;
    Decide decide_;
    int wakeFd_ = -1;
    std::thread thread_;
};
