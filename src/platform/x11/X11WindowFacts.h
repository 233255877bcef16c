#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>
#include <xcb/xcb.h>

// What the workspace reads of windows, in batched requests on one connection.
class X11WindowFacts {
public:
    enum class Kind { normal, dialog, other };

    struct Window {
        xcb_window_t id = XCB_NONE;
        Kind kind = Kind::normal;
        bool skipTaskbar = false;
        QString windowClass;    // second string of WM_CLASS
        QString instanceName;   // first string of WM_CLASS
        QString applicationID;  // _GTK_APPLICATION_ID
    };

    explicit X11WindowFacts(xcb_connection_t* connection);

    xcb_connection_t* connection() const { return c_; }
    const std::vector<xcb_window_t>& roots() const { return roots_; }
    xcb_atom_t atom(const char* name);

    // _NET_CLIENT_LIST of every screen.
    std::vector<xcb_window_t> clientList();
    std::optional<xcb_window_t> activeWindow();
    // The window that owns the selection of this name; none when nobody does.
    std::optional<xcb_window_t> selectionOwner(const char* selection);
    // The local process of each window that has one (see X11Workspace).
    QHash<xcb_window_t, qint32> processes(const std::vector<xcb_window_t>& windows);
    std::vector<Window> describe(const std::vector<xcb_window_t>& windows);
    // Windows of other clients inside the tray selection owner's windows: the embedded icons.
    std::vector<xcb_window_t> trayIconWindows(const std::vector<xcb_window_t>& clientWindows);
    // The window manager's check window and the owners of the tray and compositing selections.
    std::vector<xcb_window_t> desktopRoleWindows();

private:
    xcb_window_t clientBase(xcb_window_t window) const { return window & ~resourceMask_; }
    std::vector<xcb_window_t> selectionOwners(const char* prefix);
    QHash<xcb_window_t, qint32> claimedPIDs(const std::vector<xcb_window_t>& windows);

    xcb_connection_t* c_;
    std::vector<xcb_window_t> roots_;
    uint32_t resourceMask_ = 0;
    bool hasResourceExtension_ = false;
    QHash<QByteArray, xcb_atom_t> atoms_;
    QByteArray hostName_;
};
