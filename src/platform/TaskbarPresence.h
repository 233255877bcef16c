#pragma once

class QWindow;

// Whether a window shows in the desktop's task bar (our form of a Dock icon).
class TaskbarPresence {
public:
    virtual ~TaskbarPresence() = default;
    virtual void setShownInTaskbar(QWindow* window, bool shown) = 0;

    // The X11 backend on xcb, else one that changes nothing (offscreen tests).
    static TaskbarPresence& shared();
};
