#pragma once

#include <memory>

class QWindow;

// What floating panels (toasts, HUDs) need from the window system.
class FloatingPanelSystem {
public:
    virtual ~FloatingPanelSystem() = default;

    // Before the window is first shown: a notification window on every desktop,
    // above others, kept out of taskbars and pagers.
    virtual void prepare(QWindow* window) = 0;
    // Before the window is first shown, after prepare: a utility window, which
    // window managers let take the focus and move (they may refuse both to a
    // notification), for panels the user clicks into.
    virtual void markAsUtility(QWindow* window) = 0;
    // After the window is shown: hands it the keyboard as the user's own
    // request. Panels that ask were opened by a hot key or a click; the
    // toolkit's own request carries the last event time it saw, which a window
    // manager's focus-stealing prevention may weigh against the window the
    // user was typing in, and refuse.
    virtual void activate(QWindow* window) = 0;
    // Whether translucent pixels blend with what lies below; without that a
    // panel's transparent margin has to be cut out of the window.
    virtual bool composites() const = 0;
    // Sends what was asked of the window system so far now, so a window's map
    // reaches the server before the toolkit paints it rather than after.
    virtual void sendNow() = 0;

    // The one for the running platform: X11 under xcb, a neutral one elsewhere.
    static std::unique_ptr<FloatingPanelSystem> create();
};
