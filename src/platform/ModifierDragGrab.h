#pragma once

#include <QList>
#include <QObject>
#include <QPoint>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

// Takes pointer presses with given modifier combinations anywhere on the
// desktop, before any window sees them: such a press, the motion while its
// button is held and the release come here instead of to the window under the
// pointer. The pointer never freezes. Points are in root coordinates;
// modifiers in the stored form (SyntheticInput's commandKey, shiftKey,
// optionKey, controlKey). Reports arrive on the creating object's thread.
class ModifierDragGrab : public QObject {
    Q_OBJECT
public:
    struct Combo {
        int button = 1; // 1 left, 3 right
        int modifiers = 0;
    };

    using QObject::QObject;

    // Takes exactly these combinations, with every state of Caps Lock and Num
    // Lock; false, holding none, when the window system refused any of them
    // (another program holds it) or offers no such grab.
    virtual bool grab(const QList<Combo>& combos) = 0;
    virtual void release() = 0;
    virtual bool isGrabbed() const = 0;
    // Escape with any modifiers, for the length of a gesture; a combination
    // another program holds is left to it.
    virtual void grabEscape(bool on) = 0;
    // Runs post with the press grabs lifted, so input it posts reaches the
    // windows, and takes them again after.
    virtual void withGrabsLifted(const std::function<void()>& post) = 0;

    // Motion reported at most once per spacing, the latest position always
    // reported last (before a release too); zero reports every motion.
    void setMotionSpacing(std::chrono::milliseconds spacing) { motionSpacingMs_ = int(spacing.count()); }

    // The X11 one under xcb; one that never grabs elsewhere.
    static std::unique_ptr<ModifierDragGrab> create();

Q_SIGNALS:
    void pressed(int button, QPoint rootPosition, int modifiers);
    void moved(QPoint rootPosition);
    void released(int button, QPoint rootPosition);
    void escapePressed();
    // The pointer came back to the windows: a release or another program's grab.
    void grabEnded();

protected:
    std::atomic<int> motionSpacingMs_{0};
};
