/*
 * Counts changes of the CLIPBOARD owner from XFixes notices on a connection of its own, and leaves
 * reading the contents to worker threads. drain() turns notices into counts; it runs when the
 * socket has data and at the start of changeCount() and writeOwn(). A write made through
 * writeOwn() is counted there at once, and its owner window is kept in ownWrites_ so that the
 * notice for it is not counted again.
 */
#include "platform/x11/X11Pasteboard.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11SelectionReader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>
#include <QThreadPool>
#include <QPromise>

#include <xcb/xfixes.h>

std::unique_ptr<X11Pasteboard> X11Pasteboard::create()
{
    X11::OwnConnection own = X11::openOwnConnection();
    if (!own.connection || !own.screen)
        return nullptr;
    xcb_connection_t* c = own.connection.get();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!extension || !extension->present)
        return nullptr;
    // XFixes expects a client to exchange versions before its other requests.
    auto version = X11::reply(xcb_xfixes_query_version_reply(
        c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
    if (!version)
        return nullptr;
    return std::unique_ptr<X11Pasteboard>(
        new X11Pasteboard(std::move(own.connection), own.screen->root, extension->first_event));
}

X11Pasteboard::X11Pasteboard(std::shared_ptr<xcb_connection_t> connection, xcb_window_t root, uint8_t xfixesEvent)
    : connection_(std::move(connection)), root_(root), xfixesEvent_(xfixesEvent),
      readers_(std::make_unique<QThreadPool>())
{
    xcb_connection_t* c = connection_.get();
    clipboard_ = X11::atom(c, "CLIPBOARD");
    // An owner that closes its window or its connection changes the clipboard too, so those
    // notices are asked for besides the one for a new owner.
    xcb_xfixes_select_selection_input(c, root_, clipboard_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(c);
    // Reads wait on other clients; a few at once keep one hung owner from blocking the next copy.
    readers_->setMaxThreadCount(2);
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        if (drain())
            Q_EMIT changed();
    });
}

X11Pasteboard::~X11Pasteboard()
{
    readers_->waitForDone(5000);
}

bool X11Pasteboard::drain()
{
    bool counted = false;
    xcb_connection_t* c = connection_.get();
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        // The top bit only tells that another client sent the event, so it is masked off before
        // the comparison.
        if ((event->response_type & 0x7f) == xfixesEvent_ + XCB_XFIXES_SELECTION_NOTIFY) {
            const auto* notice = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(event);
            // Only a notice of a new owner can belong to a write of ours; the two other kinds get
            // -1 and are counted.
            const qsizetype own = notice->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER
                                      ? ownWrites_.indexOf(notice->owner)
                                      : -1;
            if (notice->selection == clipboard_ && own >= 0) {
                // One entry answers for one notice: two writes from the same owner window leave
                // two entries, and each notice takes one away.
                ownWrites_.removeAt(own);
            } else if (notice->selection == clipboard_) {
                ++count_;
                counted = true;
            }
        }
        std::free(event);
    }
    return counted;
}

qint64 X11Pasteboard::changeCount()
{
    drain();
    return count_;
}

QFuture<PasteboardRead> X11Pasteboard::read(const QList<Wanted>& wanted, bool firstOnly)
{
    auto promise = std::make_shared<QPromise<PasteboardRead>>();
    QFuture<PasteboardRead> future = promise->future();
    promise->start();
    // The job holds its own copies and a share of the promise, and touches no member of this
    // object.
    readers_->start([promise, wanted, firstOnly] {
        promise->addResult(X11SelectionReader::read(wanted, firstOnly));
        promise->finish();
    });
    return future;
}

qint64 X11Pasteboard::writeOwn(QMimeData* data)
{
    // Notices already waiting are handled before the write, so they cannot use up the entry it is
    // about to add.
    drain();
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    xcb_connection_t* c = connection_.get();
    auto owner = X11::reply(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard_), nullptr));
    if (owner && owner->owner != XCB_NONE)
        ownWrites_.append(owner->owner);
    return ++count_;
}
