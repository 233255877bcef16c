#pragma once

#include "platform/SyntheticInput.h"

#include <xcb/xcb.h>

#include <memory>

// XTest fake input through a connection of its own, so nothing waits in Qt's
// queue between a move and the wheel clicks that follow it.
class X11SyntheticInput : public SyntheticInput {
public:
    // Null when the X server cannot be reached.
    static std::unique_ptr<X11SyntheticInput> connect();

    bool isAvailable() const override { return hasXTest_; }
    bool movePointer(QPoint devicePoint) override;
    bool scroll(QPoint devicePoint, int clicks) override;
    quint32 topLevelWindowAt(QPoint devicePoint) override;
    HeldKeys heldKeys() override;
    bool postKeyStroke(quint8 keycode, int modifiers) override;
    bool postButtonClick(QPoint devicePoint, int button) override;

private:
    X11SyntheticInput(std::shared_ptr<xcb_connection_t> connection, xcb_window_t root, bool hasXTest);
    void postMove(QPoint devicePoint);

    std::shared_ptr<xcb_connection_t> connection_;
    xcb_window_t root_;
    bool hasXTest_;
};
