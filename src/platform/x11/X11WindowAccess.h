#pragma once

#include "platform/x11/X11Connection.h"

#include <QHash>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

class X11WindowFacts;

// A screen as window placement sees it: a RandR monitor in root coordinates and
// the part of it that docks leave free.
struct X11ScreenArea {
    quint32 displayID = 0; // the RandR output id, as DisplayIdentity numbers it
    QRect frame;
    QRect visibleFrame;
};

// Reads and moves the top-level client windows of other programs through a
// connection of its own, so that a wait for another client never stalls Qt's.
// Frames are outer frames: the client's rectangle on the root widened by the
// window manager's _NET_FRAME_EXTENTS. Every call is safe from any thread.
class X11WindowAccess {
public:
    struct FrameState {
        bool exists = false;
        bool fullScreen = false;
        bool minimized = false;
        bool maximized = false; // either direction
        bool mapped = false;
        std::optional<QRect> frame;
        QMargins extents;
        // Read by the detailed form only: whether the window is an ordinary one
        // (type NORMAL, or no type at all); nothing when not asked.
        std::optional<bool> ordinary;
    };

    // The access of DISPLAY; null when there is no display to reach.
    static X11WindowAccess* shared();
    explicit X11WindowAccess(X11::OwnConnection connection);
    ~X11WindowAccess();

    // _NET_CLIENT_LIST_STACKING, front to back.
    std::vector<xcb_window_t> clientsFrontToBack();
    // The top-level window (a child of the root) shown at the point, input
    // shapes counted; none over the bare root.
    std::optional<xcb_window_t> topLevelAt(QPoint point);
    // The managed client whose frame (or itself) is that top-level window;
    // none for an unmanaged one (menus, tooltips, override-redirect popups).
    std::optional<xcb_window_t> clientOfTopLevel(xcb_window_t topLevel);
    // _NET_WM_WINDOW_OPACITY as 0…1; none when the window sets none.
    std::optional<double> opacity(xcb_window_t window);
    // The local process of each window that has one.
    QHash<xcb_window_t, qint32> processes(const std::vector<xcb_window_t>& windows);
    // Each window's button as a taskbar published it (_NET_WM_ICON_GEOMETRY,
    // root coordinates), for the windows that have one; one pipelined round trip.
    QHash<xcb_window_t, QRect> iconGeometries(const std::vector<xcb_window_t>& windows);
    std::optional<xcb_window_t> activeWindow();
    // A window's frame and where the pointer is (root coordinates), in one round trip.
    std::pair<std::optional<QRect>, std::optional<QPoint>> readFrameAndPointer(xcb_window_t window);
    // One pipelined round trip for all windows.
    std::vector<FrameState> readStates(const std::vector<xcb_window_t>& windows, bool detailed);
    std::optional<QRect> readFrame(xcb_window_t window);
    // The window manager allows moving and resizing, and the size hints leave the size free.
    bool isMovableAndResizable(xcb_window_t window);
    QString title(xcb_window_t window);

    // Which parts of the frame a write sets.
    enum WriteParts { position = 1, size = 2, positionAndSize = 3 };
    // Leaves maximised state first (the frame extents can differ while
    // maximised, so they are read again after), then asks the window manager
    // for the outer frame with one _NET_MOVERESIZE_WINDOW. A window that had
    // to leave maximised state gets position and size.
    void moveResize(xcb_window_t window, const QRect& frame, WriteParts parts);
    // The outer frame's position alone, for a window a moveResize has just
    // written (so known not to be maximised): no reads, no round trip.
    void moveTo(xcb_window_t window, QPoint frameTopLeft);
    // Asks the window manager to activate the window, which maps a minimised one.
    void activate(xcb_window_t window);
    // Waits for a ConfigureNotify of the window or its frame, and with a frame
    // given, for one after which the window's frame is that; false after the timeout.
    bool waitForConfigure(xcb_window_t window, std::chrono::milliseconds timeout,
                          const std::optional<QRect>& until = std::nullopt);
    // Makes later ConfigureNotify events of the window count for waitForConfigure.
    void watchConfigure(xcb_window_t window);

    // RandR monitors, the primary one first, with their visible frames.
    QList<X11ScreenArea> screenAreas();

    // X requests sent so far (the benchmark reports them per write).
    quint64 requestCount() const { return requests_; }

private:
    xcb_atom_t atom(const char* name);
    std::vector<uint32_t> words(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint32_t length = 64);
    void sendClientMessage(xcb_window_t window, xcb_atom_t type, const std::array<uint32_t, 5>& data);
    bool waitForEvent(const std::function<bool(xcb_generic_event_t*)>& matches, std::chrono::milliseconds timeout);
    std::optional<QRect> workAreaOfCurrentDesktop(xcb_window_t root);
    // Selects the window's and its frame's configure and property notices once; gives the frame.
    xcb_window_t watchedFrame(xcb_window_t window);
    std::vector<FrameState> readStatesLocked(const std::vector<xcb_window_t>& windows, bool detailed);

    X11::OwnConnection own_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    std::unique_ptr<X11WindowFacts> facts_;
    std::recursive_mutex mutex_;
    QHash<QByteArray, xcb_atom_t> atoms_;
    QHash<xcb_window_t, xcb_window_t> watched_; // client to its frame
    std::atomic<quint64> requests_{0};
};
