#pragma once

#include "platform/Pasteboard.h"

#include <QList>

#include <memory>

class QThreadPool;
class X11SelectionOwnerCounter;

// CLIPBOARD owner changes counted from XFixes notices (X11SelectionOwnerCounter);
// reads go through X11SelectionReader on a worker thread.
class X11Pasteboard final : public Pasteboard {
    Q_OBJECT
public:
    // None when there is no display or it lacks XFixes.
    static std::unique_ptr<X11Pasteboard> create();
    ~X11Pasteboard() override;

    qint64 changeCount() override;
    QFuture<PasteboardRead> read(const QList<Wanted>& wanted, bool firstOnly) override;
    qint64 writeOwn(QMimeData* data) override;
    bool hasOwner() override;

private:
    explicit X11Pasteboard(std::unique_ptr<X11SelectionOwnerCounter> counter);

    std::unique_ptr<X11SelectionOwnerCounter> counter_;
    std::unique_ptr<QThreadPool> readers_;
};
