#pragma once

#include "platform/SystemClipboard.h"

#include <QList>

#include <memory>

class QThreadPool;
class X11SelectionOwnerCounter;

// CLIPBOARD owner changes counted from XFixes notices (X11SelectionOwnerCounter);
// reads go through X11SelectionReader on a worker thread.
class X11SystemClipboard final : public SystemClipboard {
    Q_OBJECT
public:
    // None when there is no display or it lacks XFixes.
    static std::unique_ptr<X11SystemClipboard> create();
    ~X11SystemClipboard() override;

    qint64 changeCount() override;
    QFuture<ClipboardRead> read(const QList<Wanted>& wanted, bool firstOnly) override;
    qint64 writeOwn(QMimeData* data) override;
    bool hasOwner() override;

private:
    explicit X11SystemClipboard(std::unique_ptr<X11SelectionOwnerCounter> counter);

    std::unique_ptr<X11SelectionOwnerCounter> counter_;
    std::unique_ptr<QThreadPool> readers_;
};
