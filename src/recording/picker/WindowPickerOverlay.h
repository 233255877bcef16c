#pragma once

#include "tools/windows/WindowResizePreset.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>

#include <optional>

struct StackedWindow;

// Lets the user point at one window of another application on screen: every
// screen is dimmed except the window under the pointer, which is outlined and
// described on a card with resize presets, "Record Now" and "Select".
// Rectangles are top-left root coordinates.
namespace WindowPickerOverlay {

struct PickableWindow {
    quint32 id = 0;
    qint32 pid = 0;
    QString appName;
    QString title;
    QRectF frame;
    // Place in the window manager's stacking, 0 frontmost.
    qint64 zIndex = 0;
    friend bool operator==(const PickableWindow&, const PickableWindow&) = default;
};

struct WindowPickResult {
    quint32 windowID = 0;
    bool startRecordingImmediately = false;
    friend bool operator==(const WindowPickResult&, const WindowPickResult&) = default;
};

// The windows that may be picked, frontmost first: `stacked` is bottom to top,
// as _NET_CLIENT_LIST_STACKING has it; the excluded process's windows, windows
// under 80 × 80, hidden ones and those off the ordinary layer are left out.
QList<PickableWindow> pickableWindows(const QList<StackedWindow>& stacked, qint32 excludingPID);

// A window's part on one screen, in that screen's own coordinates; none when it
// is narrower or lower than 20 there.
std::optional<QRectF> visiblePart(const QRectF& windowFrame, const QRectF& screenFrame);
// Where the info card's centre goes for a visible part on a screen of that size:
// the part's centre, kept 190 across and 115 down from the screen's edges.
QPointF cardCentre(const QRectF& part, const QSizeF& screenSize);

// What one pick shares between its screens.
class State : public QObject {
    Q_OBJECT
public:
    State(QList<PickableWindow> windows, bool accessibilityGranted, QObject* parent = nullptr);

    const QList<PickableWindow>& windows() const { return windows_; }
    std::optional<quint32> hoveredWindowID() const { return hovered_; }
    const PickableWindow* hoveredWindow() const;
    bool accessibilityGranted() const { return accessibilityGranted_; }
    void setAccessibilityGranted(bool granted);

    // The frontmost window holding the point (right and bottom edges excluded).
    void updateHover(const QPointF& point);
    // Resizes the hovered window to the preset through the window manager and
    // keeps the frame it ended with; false without accessibility, a hovered
    // window or a frame back.
    bool resizeHoveredWindow(WindowResizePreset preset);

Q_SIGNALS:
    void hoverChanged();
    void windowsChanged();

private:
    QList<PickableWindow> windows_;
    std::optional<quint32> hovered_;
    bool accessibilityGranted_;
};

// Opens the picker on every screen. Nothing when there is no screen, the
// screen cannot be read (with a toast), no window qualifies (with a toast) or
// the user cancels (Escape, a click where no window is, the grant button).
// GUI thread.
QFuture<std::optional<WindowPickResult>> pickWindow(qint32 excludingPID);

} // namespace WindowPickerOverlay
