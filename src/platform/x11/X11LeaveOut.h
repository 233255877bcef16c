#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QRect>
#include <QRegion>
#include <QTimer>
#include <QImage>
#include <xcb/xcb.h>

#include <memory>

// One shot of the screen with some top-level windows kept out of it. The
// windows' bounding shapes are emptied, which takes them off the screen
// without the window manager or the toolkit noticing (no unmap, no focus
// change, no move); the shot waits until the X DAMAGE extension has reported
// drawing over all of the area they had covered, and a short quiet spell after
// it, so the windows below have repainted; then the shapes are put back.
// Without DAMAGE it waits a fixed spell. Deletes itself when done.
// Sessions may overlap (a second shot asked for while the first waits): a
// window's own shape is saved by the first session that empties it and put
// back by the last one that ends, and each session's DAMAGE reports reach it
// whichever session reads them. Sessions live on the thread that takes the shots.
class X11LeaveOut : public QObject {
public:
    X11LeaveOut(std::shared_ptr<xcb_connection_t> connection, const xcb_screen_t* screen, const QRect& area,
                const QList<xcb_window_t>& windows, const QRegion& uncovered, QPromise<QImage> promise);
    ~X11LeaveOut() override;

    void start();

    // Bounds of the wait, in milliseconds.
    static constexpr int quietSpell = 30;
    static constexpr int longestWait = 750;
    static constexpr int waitWithoutDamage = 150;

private:
    void poll();
    void noteDamage(const QRect& drawn);
    void finish();
    void restore();

    std::shared_ptr<xcb_connection_t> connection_;
    const xcb_screen_t* screen_;
    QRect area_;
    QList<xcb_window_t> windows_;
    QRegion uncovered_;
    QRegion pending_;
    QPromise<QImage> promise_;
    // The windows this session emptied (or found emptied by another session).
    QList<xcb_window_t> held_;
    uint32_t damage_ = 0;
    uint8_t damageEvent_ = 0;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastDamageMs_ = 0;
    bool finished_ = false;
};
