#pragma once

#include "platform/Pasteboard.h"

#include <QList>

#include <memory>
#include <xcb/xcb.h>

class QSocketNotifier;
class QThreadPool;

// CLIPBOARD owner changes counted from XFixes notices on a connection of our
// own; reads go through X11SelectionReader on a worker thread.
class X11Pasteboard final : public Pasteboard {
    Q_OBJECT
public:
    // None when there is no display or it lacks XFixes.
    static std::unique_ptr<X11Pasteboard> create();
    ~X11Pasteboard() override;

    qint64 changeCount() override;
    QFuture<PasteboardRead> read(const QList<Wanted>& wanted, bool firstOnly) override;
    qint64 writeOwn(QMimeData* data) override;

private:
    X11Pasteboard(std::shared_ptr<xcb_connection_t> connection, xcb_window_t root, uint8_t xfixesEvent);
    // Counts the owner changes the connection has queued; true when any was counted.
    bool drain();

    std::shared_ptr<xcb_connection_t> connection_;
    xcb_window_t root_;
    xcb_atom_t clipboard_;
    uint8_t xfixesEvent_;
    QSocketNotifier* notifier_ = nullptr;
    std::unique_ptr<QThreadPool> readers_;
    qint64 count_ = 0;
    // Owner windows of our own writes whose notice has not come yet.
    QList<xcb_window_t> ownWrites_;
};
