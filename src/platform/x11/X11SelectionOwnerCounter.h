#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include <memory>
#include <xcb/xcb.h>

class QSocketNotifier;

// Counts the owner changes of one selection (CLIPBOARD, or XdndSelection,
// which every drag of content takes) from XFixes notices on a connection of
// its own. GUI thread.
class X11SelectionOwnerCounter final : public QObject {
    Q_OBJECT
public:
    // None when there is no display or it lacks XFixes.
    static std::unique_ptr<X11SelectionOwnerCounter> create(const QByteArray& selection);
    ~X11SelectionOwnerCounter() override;

    // The count after taking the notices the connection has queued.
    qint64 count();
    // Counts a change of ours now; its notice, when it comes, is not counted again.
    qint64 countOwnChange(xcb_window_t owner);

    // When the latest counted owner took the selection; a drag source serves
    // its data for that time.
    xcb_timestamp_t ownerTime() const { return ownerTime_; }
    // Whether the latest counted change left the selection with no owner (its
    // owner gave it up, or its window or client went).
    bool ownerGone() const { return ownerGone_; }
    xcb_connection_t* connection() const { return connection_.get(); }
    xcb_atom_t selection() const { return selection_; }

Q_SIGNALS:
    void changed();

private:
    X11SelectionOwnerCounter(std::shared_ptr<xcb_connection_t> connection, xcb_window_t root, xcb_atom_t selection,
                             uint8_t xfixesEvent);
    // True when any change was counted.
    bool drain();

    std::shared_ptr<xcb_connection_t> connection_;
    xcb_atom_t selection_;
    uint8_t xfixesEvent_;
    QSocketNotifier* notifier_ = nullptr;
    qint64 count_ = 0;
    xcb_timestamp_t ownerTime_ = XCB_CURRENT_TIME;
    bool ownerGone_ = false;
    QList<xcb_window_t> ownChanges_;
};
