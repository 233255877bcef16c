/*
 * Counts clipboard changes and ownership through a selection counter, and hands each read to a
 * small thread pool that delivers its result through a future. Writes go through Qt's clipboard,
 * after which the new selection owner is looked up on the counter's own connection, so that the
 * counter can register the change as this program's.
 */
#include "platform/x11/X11SystemClipboard.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11SelectionOwnerCounter.h"
#include "platform/x11/X11SelectionReader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThreadPool>
#include <QPromise>

std::unique_ptr<X11SystemClipboard> X11SystemClipboard::create()
{
    auto counter = X11SelectionOwnerCounter::create(QByteArrayLiteral("CLIPBOARD"));
    if (!counter)
        return nullptr;
    return std::unique_ptr<X11SystemClipboard>(new X11SystemClipboard(std::move(counter)));
}

X11SystemClipboard::X11SystemClipboard(std::unique_ptr<X11SelectionOwnerCounter> counter)
    : counter_(std::move(counter)), readers_(std::make_unique<QThreadPool>())
{
    // Reads wait on other clients; a few at once keep one hung owner from blocking the next copy.
    readers_->setMaxThreadCount(2);
    connect(counter_.get(), &X11SelectionOwnerCounter::changed, this, &SystemClipboard::changed);
}

X11SystemClipboard::~X11SystemClipboard()
{
    readers_->waitForDone(5000);
}

qint64 X11SystemClipboard::changeCount() { return counter_->count(); }

bool X11SystemClipboard::hasOwner()
{
    // The count is called for its effect and its result dropped, so that ownerGone() is asked
    // after it.
    counter_->count();
    return !counter_->ownerGone();
}

QFuture<ClipboardRead> X11SystemClipboard::read(const QList<Wanted>& wanted, bool firstOnly)
{
    // QPromise can only be moved, so a shared pointer lets the job be copied and keeps the promise
    // alive until the read has finished.
    auto promise = std::make_shared<QPromise<ClipboardRead>>();
    QFuture<ClipboardRead> future = promise->future();
    promise->start();
    readers_->start([promise, wanted, firstOnly] {
        promise->addResult(X11SelectionReader::read(wanted, firstOnly));
        promise->finish();
    });
    return future;
}

qint64 X11SystemClipboard::writeOwn(QMimeData* data)
{
    // Counting before the write keeps earlier changes by others apart from the own change
    // registered at the end.
    counter_->count();
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    xcb_connection_t* c = counter_->connection();
    auto owner = X11::reply(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, counter_->selection()), nullptr));
    // A failed owner query is passed on as XCB_NONE.
    return counter_->countOwnChange(owner ? owner->owner : xcb_window_t(XCB_NONE));
}
