#pragma once

#include <QHashFunctions>
#include <QList>
#include <QSet>
#include <QRectF>
#include <QString>

#include <chrono>
#include <optional>
#include <xcb/xcb.h>

class X11WindowAccess;

// The frame and state of a window as one read gives them.
struct WindowFrameState {
    bool isFullScreen = false;
    bool isMinimized = false;
    std::optional<QRectF> frame;
    // The detailed read only: "standard" for an ordinary window, else "unknown".
    std::optional<QString> subrole;
};

inline const QString standardWindowSubrole = QStringLiteral("standard");

// One top-level window of another program: its process and its client window.
// Equal when the windows are.
struct ManagedWindow {
    qint32 pid = 0;
    xcb_window_t window = XCB_NONE;

    friend bool operator==(const ManagedWindow& a, const ManagedWindow& b) { return a.window == b.window; }

    // The active window when the process owns it, else its topmost client.
    static std::optional<ManagedWindow> focusedWindow(qint32 pid);
    // The same through an access of the caller's own (a thread of its own has one).
    static std::optional<ManagedWindow> focusedWindow(qint32 pid, X11WindowAccess& access);
    // The window the remembered places and presets act on, with its frame: the
    // first resizable candidate that the window list also shows, else the
    // first resizable one.
    struct Placement;
    static std::optional<Placement> primaryResizableWindow(qint32 pid);

    WindowFrameState readFrameAndState(bool detailed) const;
    // Writes the target unless the known current frame is within 2 px of it.
    void setFrame(const QRectF& target, const std::optional<QRectF>& knownCurrent) const;
    // Waits, within the timeout, for the window manager to have placed the
    // window at frame after a write of ours; false when it did not.
    bool waitForFrame(const QRectF& frame, std::chrono::milliseconds timeout = std::chrono::milliseconds(300)) const;
};

struct ManagedWindow::Placement {
    ManagedWindow window;
    QRectF frame;
};

inline size_t qHash(const ManagedWindow& w, size_t seed = 0) { return ::qHash(w.window, seed); }

// The process's client windows, front to back.
QList<ManagedWindow> windowsOf(qint32 pid);
QList<ManagedWindow> windowsOf(qint32 pid, X11WindowAccess& access);
std::optional<QRectF> readFrame(const ManagedWindow& window);
std::optional<QRectF> readFrame(const ManagedWindow& window, X11WindowAccess& access);
WindowFrameState readFrameAndState(const ManagedWindow& window, bool detailed, X11WindowAccess& access);
// The frame of a window that can be moved and resized: ordinary, neither full
// screen nor minimised, at least 320 × 200, its size not fixed.
std::optional<QRectF> resizableFrame(const ManagedWindow& window);
// The process's on-screen standard windows from the window-list snapshot.
QList<QRectF> windowServerRects(qint32 pid);
// The listed window (the first maxCount) closest to the frame hint, a matching
// title counting 10 in its favour below 40; a best score above 120 is no match.
// A listed window's distance from the hints; a best score above 120 is no match.
double windowMatchScore(const QRectF& frame, const QRectF& frameHint, bool titleMatches);
bool isWindowMatch(double bestScore);
std::optional<ManagedWindow> windowMatching(qint32 pid, const std::optional<QString>& titleHint, int maxCount,
                                       const QRectF& frameHint, bool fallbackToFocused);
// 0 nothing to write, 1 position, 2 size, 3 both.
int frameWriteKind(const std::optional<QRectF>& current, const QRectF& target, double tolerance,
                   double axisTolerance);
// X11 has no enhanced-interface switch: nothing is written, the answer is false.
bool setEnhancedUserInterface(bool wanted, qint32 pid);
void setFrameDirect(const QRectF& frame, const ManagedWindow& window);
// Brings back one minimised ordinary window when the process has no usable one.
void unminimizeFirstWindow(qint32 pid);
