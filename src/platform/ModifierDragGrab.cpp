/*
 * Picks the X11 grab when there is an X connection and connect() yields one, else an object that
 * refuses every grab, so callers get no null pointer.
 */
#include "platform/ModifierDragGrab.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11ModifierDragGrab.h"

namespace {

class NeutralModifierDragGrab : public ModifierDragGrab {
public:
    bool grab(const QList<Combo>&) override { return false; }
    void release() override {}
    bool isGrabbed() const override { return false; }
    void grabEscape(bool) override {}
    // Nothing is held here to lift, but post must still run.
    void withGrabsLifted(const std::function<void()>& post) override { post(); }
};

} // namespace

std::unique_ptr<ModifierDragGrab> ModifierDragGrab::create()
{
    if (X11::connection()) {
        if (auto grab = X11ModifierDragGrab::connect())
            return grab;
    }
    return std::make_unique<NeutralModifierDragGrab>();
}
