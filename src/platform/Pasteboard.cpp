/*
 * Chooses the process-wide pasteboard once, on first use: the X11 one, or an empty one when that
 * cannot be created.
 */
#include "platform/Pasteboard.h"

#include "platform/x11/X11Pasteboard.h"

#include <QMimeData>

QFuture<PasteboardRead> EmptyPasteboard::read(const QList<Wanted>&, bool)
{
    return QtFuture::makeReadyFuture(PasteboardRead{});
}

qint64 EmptyPasteboard::writeOwn(QMimeData* data)
{
    // The caller has handed over ownership, so the unused data is freed here.
    delete data;
    return 0;
}

Pasteboard& Pasteboard::shared()
{
    static std::unique_ptr<Pasteboard> pasteboard = [] {
        std::unique_ptr<Pasteboard> x11 = X11Pasteboard::create();
        return x11 ? std::move(x11) : std::unique_ptr<Pasteboard>(std::make_unique<EmptyPasteboard>());
    }();
    return *pasteboard;
}
