#pragma once

#include "platform/TaskbarPresence.h"

#include <memory>

// _NET_WM_STATE_SKIP_TASKBAR: set on the property before a window maps, asked of
// the window manager once it is mapped.
class X11TaskbarPresence final : public TaskbarPresence {
public:
    static std::unique_ptr<TaskbarPresence> create();
    void setShownInTaskbar(QWindow* window, bool shown) override;
};
