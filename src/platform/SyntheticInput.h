#pragma once

#include <QPoint>
#include <QtGlobal>

#include <memory>

// Posts pointer moves, wheel clicks and keystrokes as if the user made them,
// for the scrolling capture's auto-scroll and the clipboard's paste. Points are
// in device pixels of the whole screen (the root window's coordinates). GUI thread.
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

    // Modifiers in the stored (Carbon) form: command is Ctrl, control is Super,
    // option is Alt.
    static constexpr int commandKey = 256;
    static constexpr int shiftKey = 512;
    static constexpr int optionKey = 2048;
    static constexpr int controlKey = 4096;
    struct HeldKeys {
        // Which of those modifiers are held down.
        int modifiers = 0;
        // Whether a key other than a modifier is held down. While the key of a
        // hot key is down, its grab keeps the keyboard, and a keystroke posted
        // then goes to the grabbing program.
        bool otherKey = false;
    };
    // The keys held down now; none when that cannot be read.
    virtual HeldKeys heldKeys() { return {}; }
    // Moves the pointer to the point and presses and releases the button there
    // (1 left, 3 right); the keys held at that moment go with it. False when
    // nothing was posted.
    virtual bool postButtonClick(QPoint /*devicePoint*/, int /*button*/) { return false; }
    // Presses the modifiers, presses and releases the key (an X keycode), and
    // releases the modifiers; false when nothing was posted.
    virtual bool postKeyStroke(quint8 /*keycode*/, int /*modifiers*/) { return false; }

    // XTest under X11; one that posts nothing elsewhere.
    static std::unique_ptr<SyntheticInput> create();
};
