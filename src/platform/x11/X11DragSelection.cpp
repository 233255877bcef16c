#include "platform/x11/X11DragSelection.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11SelectionOwnerCounter.h"
#include "platform/x11/X11SelectionReader.h"

#include <QMimeData>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>

namespace {

// Bounds of one read: a hovering drag must answer fast, and what it offers is
// read in full before the drop, so text and lists are capped.
constexpr int readTimeoutMs = 300;

const QList<SystemClipboard::Wanted>& wantedTypes()
{
    static const QList<SystemClipboard::Wanted> wanted = {
        {QStringLiteral("text/uri-list"), 8 << 20},
        {QStringLiteral("text/x-moz-url"), 64 << 10},
        {QStringLiteral("_NETSCAPE_URL"), 64 << 10},
        {QStringLiteral("text/html"), 512 << 10},
    };
    return wanted;
}

bool wellFormedEscapes(const QByteArray& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != '%')
            continue;
        if (i + 2 >= text.size() || !isxdigit(uchar(text.at(i + 1))) || !isxdigit(uchar(text.at(i + 2))))
            return false;
        i += 2;
    }
    return true;
}

std::shared_ptr<QMimeData> mimeData(const ClipboardRead& read)
{
    auto mime = std::make_shared<QMimeData>();
    for (const QString& type : read.types) {
        // Image data is never fetched while hovering; that one is offered is enough.
        if (type.startsWith(QLatin1String("image/")))
            mime->setData(type, QByteArray());
    }
    for (auto it = read.data.constBegin(); it != read.data.constEnd(); ++it) {
        if (it.key() == QLatin1String("text/uri-list"))
            mime->setData(it.key(), localFileURIList(it.value()));
        else
            mime->setData(it.key(), it.value());
    }
    return mime;
}

} // namespace

QByteArray localFileURIList(const QByteArray& uriList)
{
    QByteArray kept;
    for (QByteArray line : uriList.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#') || !wellFormedEscapes(line))
            continue;
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        if (!url.isValid() || url.scheme() != QLatin1String("file") || url.path().isEmpty())
            continue;
        if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
            continue;
        if (url.toLocalFile().contains(QChar(0)))
            continue;
        kept += line + "\r\n";
    }
    return kept;
}

std::unique_ptr<X11DragSelection> X11DragSelection::create()
{
    auto counter = X11SelectionOwnerCounter::create(QByteArrayLiteral("XdndSelection"));
    if (!counter)
        return nullptr;
    return std::unique_ptr<X11DragSelection>(new X11DragSelection(std::move(counter)));
}

X11DragSelection::X11DragSelection(std::unique_ptr<X11SelectionOwnerCounter> counter)
    : counter_(std::move(counter)), readers_(std::make_unique<QThreadPool>())
{
    readers_->setMaxThreadCount(1);
    connect(counter_.get(), &X11SelectionOwnerCounter::changed, this, &DragSelection::changed);
}

X11DragSelection::~X11DragSelection()
{
    readers_->waitForDone(2000);
}

qint64 X11DragSelection::changeCount() { return counter_->count(); }

qint64 X11DragSelection::settledChangeCount()
{
    // A reply comes after every event the server sent before it.
    xcb_connection_t* c = counter_->connection();
    X11::reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return counter_->count();
}

bool X11DragSelection::isLeftButtonPressed()
{
    xcb_connection_t* c = counter_->connection();
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (!screen)
        return false;
    // The mask follows the button mapping: a left-handed pointer reports its left button here too.
    auto pointer = X11::reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr));
    return pointer && (pointer->mask & XCB_BUTTON_MASK_1);
}

void X11DragSelection::readContents(QObject* receiver, std::function<void(std::shared_ptr<QMimeData>)> deliver)
{
    // Handed back through this object, which outlives its readers; the
    // receiver is looked at on the GUI thread only.
    counter_->count();
    readers_->start([this, time = counter_->ownerTime(), receiver = QPointer(receiver), deliver = std::move(deliver)]() mutable {
        ClipboardRead read = X11SelectionReader::readDrag(wantedTypes(), time, readTimeoutMs);
        QMetaObject::invokeMethod(
            this,
            [receiver, deliver = std::move(deliver), read = std::move(read)] {
                if (receiver)
                    deliver(mimeData(read));
            },
            Qt::QueuedConnection);
    });
}
