/*
 * Keeps a running count of a selection's owner changes by draining XFixes notices from a private
 * connection. Both the socket notifier and count() go through drain(), so whichever runs first
 * takes the queued notices and the other finds none. Changes announced through countOwnChange()
 * are counted ahead, and their owner windows wait in ownChanges_ until drain() meets the matching
 * notice.
 */
#include "platform/x11/X11SelectionOwnerCounter.h"

#include "platform/x11/X11Connection.h"

#include <QSocketNotifier>

#include <xcb/xfixes.h>

std::unique_ptr<X11SelectionOwnerCounter> X11SelectionOwnerCounter::create(const QByteArray& selection)
{
    X11::OwnConnection own = X11::openOwnConnection();
    if (!own.connection || !own.screen)
        return nullptr;
    xcb_connection_t* c = own.connection.get();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!extension || !extension->present)
        return nullptr;
    // XFixes expects the version exchange before its other requests, so this comes ahead of the
    // constructor's subscription.
    auto version = X11::reply(xcb_xfixes_query_version_reply(
        c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
    if (!version)
        return nullptr;
    const xcb_atom_t atom = X11::atom(c, selection);
    if (atom == XCB_ATOM_NONE)
        return nullptr;
    return std::unique_ptr<X11SelectionOwnerCounter>(
        new X11SelectionOwnerCounter(std::move(own.connection), own.screen->root, atom, extension->first_event));
}

X11SelectionOwnerCounter::X11SelectionOwnerCounter(std::shared_ptr<xcb_connection_t> connection, xcb_window_t root,
                                                   xcb_atom_t selection, uint8_t xfixesEvent)
    : connection_(std::move(connection)), selection_(selection), xfixesEvent_(xfixesEvent)
{
    xcb_connection_t* c = connection_.get();
    xcb_xfixes_select_selection_input(c, root, selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // xcb buffers requests; until this one is sent the server reports nothing and the notifier
    // stays silent.
    xcb_flush(c);
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        if (drain())
            Q_EMIT changed();
    });
}

X11SelectionOwnerCounter::~X11SelectionOwnerCounter() = default;

bool X11SelectionOwnerCounter::drain()
{
    bool counted = false;
    xcb_connection_t* c = connection_.get();
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        // The top bit marks events sent by another client; the rest is the extension's first event
        // number plus the notice's offset.
        if ((event->response_type & 0x7f) == xfixesEvent_ + XCB_XFIXES_SELECTION_NOTIFY) {
            const auto* notice = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(event);
            // Only a taking of the selection can match a change counted ahead; the loss of an
            // owner's window or client is counted even when the window is ours.
            const qsizetype own = notice->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER
                                      ? ownChanges_.indexOf(notice->owner)
                                      : -1;
            if (notice->selection == selection_ && own >= 0) {
                // One notice uses up one entry: two countOwnChange() calls for the same window
                // raise the count from 0 to 2, and their two notices leave it at 2.
                ownChanges_.removeAt(own);
            } else if (notice->selection == selection_) {
                ++count_;
                const bool set = notice->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER;
                ownerTime_ = set ? notice->selection_timestamp : XCB_CURRENT_TIME;
                ownerGone_ = !set || notice->owner == XCB_NONE;
                counted = true;
            }
        }
        std::free(event);
    }
    return counted;
}

qint64 X11SelectionOwnerCounter::count()
{
    // A change taken here, before the notifier saw it, is announced all the
    // same, once the caller is done.
    if (drain())
        QMetaObject::invokeMethod(this, &X11SelectionOwnerCounter::changed, Qt::QueuedConnection);
    return count_;
}

qint64 X11SelectionOwnerCounter::countOwnChange(xcb_window_t owner)
{
    // Without an owner window there is nothing to match a notice against, so only the count moves.
    if (owner != XCB_NONE) {
        ownChanges_.append(owner);
        ownerGone_ = false;
    }
    return ++count_;
}
