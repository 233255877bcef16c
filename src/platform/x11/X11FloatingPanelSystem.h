#pragma once

#include "platform/FloatingPanelSystem.h"

// EWMH hints set through xcb before mapping; the compositor is whoever owns the
// _NET_WM_CM_S<screen> selection. Does nothing when Qt does not run on xcb.
class X11FloatingPanelSystem : public FloatingPanelSystem {
public:
    void prepare(QWindow* window) override;
    void markAsUtility(QWindow* window) override;
    void activate(QWindow* window) override;
    bool composites() const override;
    void sendNow() override;
};
