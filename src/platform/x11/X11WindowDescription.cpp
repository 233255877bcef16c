#include "platform/x11/X11WindowDescription.h"

#include "platform/linux/DesktopEntries.h"
#include "platform/x11/X11Connection.h"

#include <QSysInfo>
#include <xcb/res.h>

#include <unistd.h>

namespace {

QByteArray propertyBytes(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    auto r = X11::reply(xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr));
    if (!r || r->format != 8)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())), xcb_get_property_value_length(r.get()));
}

std::optional<uint32_t> cardinal(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property)
{
    const std::vector<uint32_t> values = X11::listProperty(c, window, property, XCB_ATOM_CARDINAL);
    if (values.empty())
        return std::nullopt;
    return values.front();
}

// The server's own record of who opened the window's connection; a client
// cannot forge it, unlike _NET_WM_PID.
std::optional<qint32> resourcePid(xcb_connection_t* c, xcb_window_t window)
{
    const xcb_query_extension_reply_t* res = xcb_get_extension_data(c, &xcb_res_id);
    if (!res || !res->present)
        return std::nullopt;
    const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    auto ids = X11::reply(xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &spec), nullptr));
    if (!ids)
        return std::nullopt;
    for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem; xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) && it.data->length >= 4)
            return qint32(*xcb_res_client_id_value_value(it.data));
    }
    return std::nullopt;
}

QByteArray hostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return QByteArray(name);
}

// The desktop entry's Name for a window class, else the class itself (the
// instance when there is no class).
QString applicationName(const QString& instance, const QString& className)
{
    const DesktopEntries& entries = DesktopEntries::shared();
    for (const QString& key : {className, instance}) {
        if (key.isEmpty())
            continue;
        auto entry = entries.byStartupWMClass(key);
        if (!entry)
            entry = entries.byWindowClass(key);
        if (entry && !entry->name.isEmpty())
            return entry->name;
    }
    return className.isEmpty() ? instance : className;
}

} // namespace

void describeWindow(xcb_connection_t* c, xcb_window_t root, StackedWindow& window)
{
    const xcb_window_t w = window.client;
    window.pid = resourcePid(c, w);
    if (!window.pid) {
        // A pid is only a process of ours to name when the window runs here.
        const QByteArray machine = propertyBytes(c, w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING);
        if (!machine.isEmpty() && machine == hostName()) {
            if (auto pid = cardinal(c, w, X11::atom(c, "_NET_WM_PID")); pid && *pid > 0)
                window.pid = qint32(*pid);
        }
    }

    QByteArray title = propertyBytes(c, w, X11::atom(c, "_NET_WM_NAME"), X11::atom(c, "UTF8_STRING"));
    window.title = title.isEmpty() ? QString::fromLatin1(propertyBytes(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING))
                                   : QString::fromUtf8(title);

    // WM_CLASS is "instance\0class\0".
    const QList<QByteArray> wmClass = propertyBytes(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
    const QString instance = wmClass.size() > 0 ? QString::fromLocal8Bit(wmClass[0]) : QString();
    const QString className = wmClass.size() > 1 ? QString::fromLocal8Bit(wmClass[1]) : QString();
    window.appName = applicationName(instance, className);

    const std::vector<uint32_t> types = X11::listProperty(c, w, X11::atom(c, "_NET_WM_WINDOW_TYPE"));
    if (!types.empty()) {
        const xcb_atom_t normal = X11::atom(c, "_NET_WM_WINDOW_TYPE_NORMAL");
        const xcb_atom_t dialog = X11::atom(c, "_NET_WM_WINDOW_TYPE_DIALOG");
        window.ordinaryLayer = types.front() == normal || types.front() == dialog;
    }

    bool hidden = false;
    const xcb_atom_t hiddenAtom = X11::atom(c, "_NET_WM_STATE_HIDDEN");
    for (uint32_t state : X11::listProperty(c, w, X11::atom(c, "_NET_WM_STATE")))
        hidden = hidden || state == hiddenAtom;
    bool onDesktop = true;
    if (auto desktop = cardinal(c, w, X11::atom(c, "_NET_WM_DESKTOP")); desktop && *desktop != 0xFFFFFFFFu) {
        if (auto current = cardinal(c, root, X11::atom(c, "_NET_CURRENT_DESKTOP")))
            onDesktop = *desktop == *current;
    }
    window.onScreen = !hidden && onDesktop;
}
