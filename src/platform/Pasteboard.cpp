#include "platform/Pasteboard.h"

#include "platform/x11/X11Pasteboard.h"

#include <QMimeData>

namespace {
class EmptyPasteboard final : public Pasteboard {
public:
    qint64 changeCount() override { return 0; }
    QFuture<PasteboardRead> read(const QList<Wanted>&, bool) override { return QtFuture::makeReadyFuture(PasteboardRead{}); }
    qint64 writeOwn(QMimeData* data) override
    {
        delete data;
        return 0;
    }
};
} // namespace

Pasteboard& Pasteboard::shared()
{
    static std::unique_ptr<Pasteboard> pasteboard = [] {
        std::unique_ptr<Pasteboard> x11 = X11Pasteboard::create();
        return x11 ? std::move(x11) : std::unique_ptr<Pasteboard>(std::make_unique<EmptyPasteboard>());
    }();
    return *pasteboard;
}
