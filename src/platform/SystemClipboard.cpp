#include "platform/SystemClipboard.h"

#include "platform/x11/X11SystemClipboard.h"

#include <QMimeData>

QFuture<ClipboardRead> EmptySystemClipboard::read(const QList<Wanted>&, bool)
{
    return QtFuture::makeReadyFuture(ClipboardRead{});
}

qint64 EmptySystemClipboard::writeOwn(QMimeData* data)
{
    delete data;
    return 0;
}

SystemClipboard& SystemClipboard::shared()
{
    static std::unique_ptr<SystemClipboard> systemClipboard = [] {
        std::unique_ptr<SystemClipboard> x11 = X11SystemClipboard::create();
        return x11 ? std::move(x11) : std::unique_ptr<SystemClipboard>(std::make_unique<EmptySystemClipboard>());
    }();
    return *systemClipboard;
}
