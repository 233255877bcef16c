#pragma once

#include <QPoint>
#include <QtGlobal>

#include <memory>

// Posts pointer moves and wheel clicks as if the user made them, for the
// scrolling capture's auto-scroll. Points are in device pixels of the whole
// screen (the root window's coordinates). GUI thread.
class SyntheticInput {
public:
    virtual ~SyntheticInput() = default;

    // True when the window system takes synthetic input from us.
    virtual bool isAvailable() const = 0;
    // Moves the pointer; false when nothing was posted.
    virtual bool movePointer(QPoint devicePoint) = 0;
    // Moves the pointer to the point and turns the wheel by whole clicks there:
    // positive clicks scroll the page down (its content moves up).
    virtual bool scroll(QPoint devicePoint, int clicks) = 0;
    // The top-level window (a child of the root) shown at the point; 0 with none.
    virtual quint32 topLevelWindowAt(QPoint devicePoint) = 0;

    // XTest under X11; one that posts nothing elsewhere.
    static std::unique_ptr<SyntheticInput> create();
};
