#include "platform/DragDirectSave.h"

#include "platform/x11/X11Connection.h"

#include <QDeadlineTimer>
#include <QSysInfo>
#include <QUrl>

#include <poll.h>

namespace {

// The source window is the owner of the drag selection: both GTK and Qt keep
// their drag's selection on the window they name in XdndEnter.
struct Exchange {
    X11::OwnConnection own;
    xcb_atom_t selection = XCB_NONE;
    xcb_atom_t directSave = XCB_NONE;
    xcb_window_t source = XCB_NONE;

    Exchange() : own(X11::openOwnConnection())
    {
        xcb_connection_t* c = own.connection.get();
        if (!c || !own.screen)
            return;
        selection = X11::atom(c, "XdndSelection");
        directSave = X11::atom(c, DragDirectSave::format);
        auto owner = X11::reply(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
        source = owner ? owner->owner : XCB_NONE;
    }
    xcb_connection_t* connection() const { return source == XCB_NONE ? nullptr : own.connection.get(); }
};

// Waits for the answer to be written on the window.
bool waitForProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    while (!xcb_connection_has_error(c)) {
        while (auto event = X11::reply(xcb_poll_for_event(c))) {
            if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                continue;
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            if (notify->window == window && notify->atom == property && notify->state == XCB_PROPERTY_NEW_VALUE)
                return true;
        }
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return false;
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&fd, 1, int(left));
    }
    return false;
}

} // namespace

std::optional<QString> DragDirectSave::proposedName()
{
    const Exchange x;
    xcb_connection_t* c = x.connection();
    if (!c)
        return std::nullopt;
    auto reply = X11::reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, x.source, x.directSave, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    if (!reply || reply->format != 8)
        return std::nullopt;
    const QString name = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                           xcb_get_property_value_length(reply.get()))
                             .trimmed();
    return name.isEmpty() ? std::nullopt : std::optional(name);
}

DragDirectSave::Answer DragDirectSave::save(const QString& path, quint32 dropWindow, std::chrono::milliseconds timeout)
{
    const Exchange x;
    xcb_connection_t* c = x.connection();
    if (!c || dropWindow == XCB_NONE)
        return Answer::failed;
    // The protocol names this host, so that a source elsewhere can tell the path is not its own.
    QUrl uri = QUrl::fromLocalFile(path);
    uri.setHost(QSysInfo::machineHostName());
    const QByteArray where = uri.toEncoded();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, x.source, x.directSave, X11::atom(c, "text/plain"), 8,
                        uint32_t(where.size()), where.constData());

    // Asked for the window the drop went to: a source tells its drops apart
    // by it (Qt's does), so the answer is written there. This connection
    // watches that window's properties for it; the notice goes to the window's own client.
    const xcb_atom_t answerProperty = X11::atom(c, "BRIMORA_DIRECT_SAVE");
    const uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE, none = 0;
    xcb_change_window_attributes(c, dropWindow, XCB_CW_EVENT_MASK, &watch);
    xcb_delete_property(c, dropWindow, answerProperty);
    xcb_convert_selection(c, dropWindow, x.selection, x.directSave, answerProperty, XCB_CURRENT_TIME);
    xcb_flush(c);

    Answer answer = Answer::failed;
    if (waitForProperty(c, dropWindow, answerProperty, timeout)) {
        auto reply = X11::reply(xcb_get_property_reply(
            c, xcb_get_property(c, 1, dropWindow, answerProperty, XCB_GET_PROPERTY_TYPE_ANY, 0, 16), nullptr));
        if (reply && reply->format == 8 && xcb_get_property_value_length(reply.get()) >= 1) {
            const char first = *static_cast<const char*>(xcb_get_property_value(reply.get()));
            answer = first == 'S' ? Answer::saved : first == 'F' ? Answer::fallback : Answer::failed;
        }
    }
    xcb_change_window_attributes(c, dropWindow, XCB_CW_EVENT_MASK, &none);
    xcb_flush(c);
    return answer;
}
