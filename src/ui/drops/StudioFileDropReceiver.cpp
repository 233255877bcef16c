/*
 * Judges drags over a widget, takes drops from them and passes the resulting files to handlers.
 * Enter and move events decide acceptance and drive the targeted flag; a drop then takes one of
 * three ways: existing files are passed on, a promised file is received from the source, or the
 * remaining data goes to DropMaterializer. Results decided here are delivered through zero-delay
 * timers, after the event has returned. With a click handler the same widget also acts as a
 * button.
 */
#include "ui/drops/StudioFileDropReceiver.h"

#include "ui/drops/DirectSaveDrop.h"
#include "ui/drops/DragContents.h"
#include "ui/drops/DropMaterializer.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

StudioFileDropReceiver::StudioFileDropReceiver(QWidget* parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
}

StudioFileDropReceiver::~StudioFileDropReceiver() = default;

void StudioFileDropReceiver::setOnClick(Handler handler)
{
    const bool had = bool(onClick_);
    onClick_ = std::move(handler);
    // Swapping one handler for another leaves the cursor alone; it changes only when a handler
    // appears or goes.
    if (had == bool(onClick_))
        return;
    if (onClick_)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

bool StudioFileDropReceiver::canAcceptDrag(const QMimeData* mime, bool fresh)
{
    // Move events come in quick succession, so they reuse the stored answer instead of reading the
    // drag's data again.
    if (fresh || !lastCanAcceptCheck_) {
        bool accepted = false;
        if (mime) {
            const DroppedFileURLs read = readDroppedFileURLs(*mime);
            accepted = !read.fileURLs.isEmpty() || read.hasMediaContent;
        }
        lastCanAcceptCheck_ = accepted;
    }
    return *lastCanAcceptCheck_;
}

bool StudioFileDropReceiver::offersCopy(const QDropEvent* event)
{
    // Only ever a copy: a source told its drag was moved deletes what it dragged.
    return event->possibleActions().testFlag(Qt::CopyAction);
}

void StudioFileDropReceiver::setTargeted(bool targeted)
{
    if (isCurrentlyTargeted_ == targeted)
        return;
    // Stored before the call, so a handler that asks isCurrentlyTargeted() gets the new value.
    isCurrentlyTargeted_ = targeted;
    if (onTargetedChanged_)
        onTargetedChanged_(targeted);
}

void StudioFileDropReceiver::dragEnterEvent(QDragEnterEvent* event)
{
    if (!offersCopy(event) || !canAcceptDrag(event->mimeData(), true)) {
        event->ignore();
        return;
    }
    setTargeted(true);
    // The proposed action may be a move, so copy is set explicitly before accepting.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void StudioFileDropReceiver::dragMoveEvent(QDragMoveEvent* event)
{
    if (!offersCopy(event) || !canAcceptDrag(event->mimeData(), false)) {
        setTargeted(false);
        event->ignore();
        return;
    }
    setTargeted(true);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void StudioFileDropReceiver::dragLeaveEvent(QDragLeaveEvent* event)
{
    setTargeted(false);
    event->accept();
}

void StudioFileDropReceiver::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the highlight has to be cleared here.
    setTargeted(false);
    const QMimeData* mime = event->mimeData();
    if (!mime || !offersCopy(event)) {
        event->ignore();
        return;
    }
    const DroppedFileURLs read = readDroppedFileURLs(*mime);
    // The timer owns copies of the handler and the list, and with this widget as its context it
    // does not fire once the widget is destroyed.
    if (!read.fileURLs.isEmpty()) {
        // Handed on after the drag has finished, as the desktop expects.
        QTimer::singleShot(0, this, [handler = onDropURLs_, files = read.fileURLs] {
            if (handler)
                handler(files);
        });
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    // The drag's data is gone once this returns: copy everything now.
    DropPayload payload = gatherDropPayload(*mime, read.suggestedName);
    if (payload.isEmpty()) {
        event->ignore();
        return;
    }
    // Called only for drops that still have to be made into a file, and before any of that work
    // starts.
    if (onDropBegan_)
        onDropBegan_();
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (payload.promisedName) {
        // The source writes while the drop lasts; the desktop ends it when this returns.
        if (const std::optional<QUrl> file = receiveDirectSave(*payload.promisedName, *mime, quint32(window()->winId()))) {
            QTimer::singleShot(0, this, [handler = onDropURLs_, file = *file] {
                if (handler)
                    handler({file});
            });
            return;
        }
        // The promise failed, so the payload is judged again by what else it carries.
        payload.promisedName.reset();
        if (payload.isEmpty()) {
            QTimer::singleShot(0, this, [handler = onDropFailed_] {
                if (handler)
                    handler();
            });
            return;
        }
    }
    DropMaterializer::start(std::move(payload), this, onDropURLs_, onDropFailed_);
}

void StudioFileDropReceiver::mousePressEvent(QMouseEvent* event)
{
    if (!onClick_) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Accepting the press makes this widget receive the matching release.
    event->accept();
}

void StudioFileDropReceiver::mouseReleaseEvent(QMouseEvent* event)
{
    if (!onClick_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // Releasing outside the widget cancels the click. The delay lets the handler run after this
    // event is done, so it may even delete the widget.
    if (rect().contains(event->position().toPoint()))
        QTimer::singleShot(0, this, [handler = onClick_] { handler(); });
}
