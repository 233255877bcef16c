#pragma once

#include <memory>

class QWidget;

// What the toast needs from the window system for its floating panel.
class ToastWindowSystem {
public:
    virtual ~ToastWindowSystem() = default;

    // Before the window is first shown: a notification window on every desktop,
    // kept out of taskbars and pagers.
    virtual void prepare(QWidget* window) = 0;
    // Whether translucent pixels blend with what lies below; without that the
    // card's transparent margin has to be cut out of the window.
    virtual bool composites(const QWidget* window) const = 0;

    // The one for the running platform: X11 under xcb, a neutral one elsewhere.
    static std::unique_ptr<ToastWindowSystem> create();
};
