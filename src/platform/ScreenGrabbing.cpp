/*
 * Picks the source of screen pixels and window lists: X11 when its display can be reached,
 * otherwise an object whose grabs finish at once with a null image and whose queries come back
 * empty. Callers get an object either way, and the log tells which one was chosen.
 */
#include "platform/ScreenGrabbing.h"

#include "platform/Logging.h"
#include "platform/x11/X11ScreenGrabbing.h"

namespace {

// No window system to read from: every grab is empty.
class NoScreenGrabbing : public ScreenGrabbing {
public:
    QFuture<QImage> grab(const QRect&, const QList<quint32>&) override { return QtFuture::makeReadyFuture(QImage()); }
    QList<StackedWindow> stackedWindows() override { return {}; }
    std::optional<QRect> displayRect(quint32) override { return std::nullopt; }
    QRect screenRect() override { return {}; }
};

} // namespace

std::unique_ptr<ScreenGrabbing> ScreenGrabbing::create()
{
    if (auto x11 = X11ScreenGrabbing::connect()) {
        qCDebug(lcPlatform, "Screen grabbing: X11 root window of %s", qgetenv("DISPLAY").constData());
        return x11;
    }
    qCWarning(lcPlatform, "Screen grabbing unavailable: the X display \"%s\" cannot be reached",
              qgetenv("DISPLAY").constData());
    return std::make_unique<NoScreenGrabbing>();
}
