/*
 * Puts captured pictures and text on the system clipboard and reports whether each write took.
 * Callers pass a ticket, and a write with a lower ticket than one already accepted is dropped, so
 * a slow older capture cannot replace a newer one. The last picture is remembered so that a purge
 * can release its PNG.
 */
#include "screenshot/capture/CaptureClipboard.h"

#include "imaging/CaptureMimeData.h"
#include "platform/Logging.h"
#include "services/purge/MemoryPurgeCenter.h"

#include <QClipboard>
#include <QGuiApplication>

CaptureClipboard::CaptureClipboard(QClipboard& clipboard, MemoryPurgeCenter& purgeCenter, QObject* parent)
    : QObject(parent), clipboard_(clipboard), purgeCenter_(purgeCenter)
{
}

CaptureClipboard& CaptureClipboard::shared()
{
    // The first call needs a running QGuiApplication. The object is never deleted.
    static auto* clipboard = new CaptureClipboard(*QGuiApplication::clipboard(), MemoryPurgeCenter::shared());
    return *clipboard;
}

bool CaptureClipboard::supersede(quint64 ticket)
{
    // After ticket 5, ticket 4 is refused while 5 or 6 goes through. The ticket is recorded before
    // the write, so even a failed write blocks older ones.
    if (ticket < writtenTicket_) {
        ++supersededWrites_;
        return true;
    }
    writtenTicket_ = ticket;
    return false;
}

CaptureClipboard::Outcome CaptureClipboard::writeText(const QString& text, quint64 ticket)
{
    if (supersede(ticket))
        return Outcome::superseded;
    clipboard_.setText(text, QClipboard::Clipboard);
    return clipboard_.text(QClipboard::Clipboard) == text ? Outcome::written : Outcome::failed;
}

CaptureClipboard::Outcome CaptureClipboard::write(const QByteArray& pngData, quint64 ticket)
{
    if (supersede(ticket))
        return Outcome::superseded;
    if (!purgeHandlerStored_) {
        purgeHandlerStored_ = true;
        // Registered once, at the first picture; the guarded pointer makes a late purge harmless
        // after this object is gone.
        purgeCenter_.setHandler(purgeHandlerName, [self = QPointer(this)](const PurgeLevel&) {
            if (self)
                self->purge();
        });
    }
    auto* data = new CaptureMimeData(pngData);
    retained_ = data;
    // The clipboard owns the data from here and deletes it when it is replaced.
    clipboard_.setMimeData(data, QClipboard::Clipboard);
    const bool written = clipboard_.mimeData(QClipboard::Clipboard) == data;
    if (written)
        qCDebug(lcCapture, "Capture copied to the clipboard as PNG, %lld bytes",
                static_cast<long long>(pngData.size()));
    else
        qCWarning(lcCapture, "Capture not copied: the clipboard did not take the picture");
    return written ? Outcome::written : Outcome::failed;
}

bool CaptureClipboard::changedSinceWrite() const
{
    return !retained_ || clipboard_.mimeData(QClipboard::Clipboard) != retained_.data();
}

void CaptureClipboard::purge()
{
    // While the clipboard still offers our picture its bytes are kept, since a paste may need
    // them.
    if (!retained_ || !changedSinceWrite())
        return;
    retained_->releasePNG();
    retained_.clear();
}

bool CaptureClipboard::holdsCapture() const { return retained_ && retained_->hasPNG(); }
