#pragma once

#include "platform/x11/X11Connection.h"

#include <QPoint>
#include <QThread>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

// The pointer through XTest on a connection of its own. xdotool moves the
// pointer by warping it, which gives the window manager motion but no raw
// motion, as no hand on a mouse would.
class TestPointer {
public:
    // On $DISPLAY, or on the display named.
    explicit TestPointer(const char* display = nullptr)
        : c_(xcb_connect(display, nullptr)), root_(xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root)
    {
    }
    ~TestPointer() { xcb_disconnect(c_); }
    TestPointer(const TestPointer&) = delete;
    TestPointer& operator=(const TestPointer&) = delete;

    void move(QPoint p) { fake(XCB_MOTION_NOTIFY, 0, p); }
    void press() { fake(XCB_BUTTON_PRESS, 1, {}); }
    void release() { fake(XCB_BUTTON_RELEASE, 1, {}); }
    // Presses at from, holds a moment as a hand does, then moves to to in
    // steps 15 ms apart.
    void pressAndDrag(QPoint from, QPoint to)
    {
        move(from);
        press();
        QThread::msleep(40);
        constexpr int steps = 12;
        for (int i = 1; i <= steps; ++i) {
            move(from + (to - from) * i / steps);
            QThread::msleep(15);
        }
    }

private:
    void fake(uint8_t type, uint8_t detail, QPoint p)
    {
        xcb_test_fake_input(c_, type, detail, XCB_CURRENT_TIME, root_, int16_t(p.x()), int16_t(p.y()), 0);
        // A round trip: the server has taken the event when this returns.
        X11::reply(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
};
