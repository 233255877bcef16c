#pragma once

#include "ui/toast/ToastWindowSystem.h"

// EWMH hints set through xcb before mapping; the compositor is whoever owns the
// _NET_WM_CM_S<screen> selection. Does nothing when Qt does not run on xcb.
class X11ToastWindowSystem : public ToastWindowSystem {
public:
    void prepare(QWidget* window) override;
    bool composites(const QWidget* window) const override;
};
