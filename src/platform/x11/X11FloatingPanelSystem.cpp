#include "platform/x11/X11FloatingPanelSystem.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11SelectionOwnerCounter.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace {

// A window system without hints to set; everything off X11 composites.
class NeutralFloatingPanelSystem : public FloatingPanelSystem {
public:
    void prepare(QWindow*) override {}
    void markAsUtility(QWindow*) override {}
    void activate(QWindow* window) override
    {
        if (window)
            window->requestActivate();
    }
    bool composites() const override { return true; }
    void sendNow() override {}
};

// The screen number of DISPLAY (":1.2" is screen 2); 0 when it names none.
int displayScreenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    const qsizetype dot = display.indexOf('.', colon < 0 ? 0 : colon);
    if (dot < 0)
        return 0;
    bool ok = false;
    const int number = display.mid(dot + 1).toInt(&ok);
    return ok ? number : 0;
}

} // namespace

std::unique_ptr<FloatingPanelSystem> FloatingPanelSystem::create()
{
    if (X11::connection())
        return std::make_unique<X11FloatingPanelSystem>();
    return std::make_unique<NeutralFloatingPanelSystem>();
}

void X11FloatingPanelSystem::prepare(QWindow* window)
{
    xcb_connection_t* c = X11::connection();
    if (!c || !window)
        return;
    const auto id = xcb_window_t(window->winId());

    const xcb_atom_t type = X11::atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t notification = X11::atom(c, "_NET_WM_WINDOW_TYPE_NOTIFICATION");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, type, XCB_ATOM_ATOM, 32, 1, &notification);

    // All desktops; openbox reads this when it manages the window.
    const uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, X11::atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &allDesktops);

    // Qt merges its own states (above, for stays-on-top) into these when it maps the window.
    const xcb_atom_t state = X11::atom(c, "_NET_WM_STATE");
    std::vector<xcb_atom_t> states = X11::listProperty(c, id, state);
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_ABOVE"}) {
        const xcb_atom_t a = X11::atom(c, name);
        if (std::find(states.begin(), states.end(), a) == states.end())
            states.push_back(a);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(states.size()),
                        states.data());
    xcb_flush(c);
}

void X11FloatingPanelSystem::markAsUtility(QWindow* window)
{
    xcb_connection_t* c = X11::connection();
    if (!c || !window)
        return;
    const xcb_atom_t utility = X11::atom(c, "_NET_WM_WINDOW_TYPE_UTILITY");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), X11::atom(c, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &utility);
    xcb_flush(c);
}

void X11FloatingPanelSystem::activate(QWindow* window)
{
    xcb_connection_t* c = X11::connection();
    if (!c || !window)
        return;
    // Sent after Qt's map request on the same connection, so the window
    // manager has taken the window on when it reads this.
    X11::sendRootMessage(c, X11::rootWindow(), xcb_window_t(window->winId()), X11::atom(c, "_NET_ACTIVE_WINDOW"),
                         {X11::userRequestSource, XCB_CURRENT_TIME, 0, 0, 0});
    xcb_flush(c);
}

bool X11FloatingPanelSystem::composites() const
{
    xcb_connection_t* c = X11::connection();
    if (!c)
        return true;
    // Asked once, then followed from the selection's owner changes: a panel
    // that shows, an indicator on every key, asks the server nothing.
    static QPointer<X11SelectionOwnerCounter> watch;
    static bool owned = false;
    static qint64 seen = 0;
    if (!watch) {
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(displayScreenNumber());
        std::unique_ptr<X11SelectionOwnerCounter> counter =
            QCoreApplication::instance() ? X11SelectionOwnerCounter::create(name) : nullptr;
        if (!counter) {
            auto owner =
                X11::reply(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, X11::atom(c, name)), nullptr));
            return owner && owner->owner != XCB_NONE;
        }
        // Asked on the watch's connection, after its selection of the notices:
        // a change before the answer is in the count taken below, one after it
        // comes as a notice.
        xcb_connection_t* w = counter->connection();
        auto owner =
            X11::reply(xcb_get_selection_owner_reply(w, xcb_get_selection_owner(w, counter->selection()), nullptr));
        owned = owner && owner->owner != XCB_NONE;
        seen = counter->count();
        counter->setParent(QCoreApplication::instance());
        watch = counter.release();
    }
    if (const qint64 count = watch->count(); count != seen) {
        seen = count;
        owned = !watch->ownerGone();
    }
    return owned;
}

void X11FloatingPanelSystem::sendNow()
{
    if (xcb_connection_t* c = X11::connection())
        xcb_flush(c);
}
