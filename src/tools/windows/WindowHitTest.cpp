/*
 * Finds the window, or the process of the taskbar button, at a point in root coordinates, and
 * posts clicks. windowUnderPointer goes from the top-level window to its client and process, and
 * falls back to walking the window list when the point gives no top-level window. Both ways end in
 * resolved, which has the last word on whether the window can be taken. The look-ups go through
 * the shared X11WindowAccess and find nothing when there is none.
 */
#include "tools/windows/WindowHitTest.h"

#include "platform/SyntheticInput.h"
#include "platform/x11/X11WindowAccess.h"
#include "tools/windows/WindowCallCounters.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMarginsF>
#include <QWindow>

namespace {

using Call = WindowCallCounters::Call;

constexpr double minimumWidth = 320;
constexpr double minimumHeight = 200;
constexpr double minimumOpacity = 0.01;

qint32 ownPID() { return qint32(QCoreApplication::applicationPid()); }

// Whether the top-level window or its client is one of this program's visible
// windows that take the pointer.
bool isOwnTopLevel(xcb_window_t topLevel, std::optional<xcb_window_t> client)
{
    // The list of top-level windows belongs to QGuiApplication; a program running without one has
    // no windows to compare.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        // The handle is checked before winId(), which would otherwise create a native window as a
        // side effect. Windows transparent for input let the pointer through, so they do not count
        // as hit.
        if (!w->isVisible() || w->flags().testFlag(Qt::WindowTransparentForInput) || !w->handle())
            continue;
        const auto id = xcb_window_t(w->winId());
        // Both ids are compared because a window manager may wrap a client in a frame window, and
        // then the top-level id is the frame's.
        if (id == topLevel || client == id)
            return true;
    }
    return false;
}

std::optional<WindowUnderPointer> resolved(xcb_window_t client, qint32 pid)
{
    const ManagedWindow window{pid, client};
    // This is the final filter: a window without a resizable frame is not offered at all.
    const std::optional<QRectF> frame = resizableFrame(window);
    if (!frame)
        return std::nullopt;
    return WindowUnderPointer{window, pid, *frame};
}

// The window list, front to back, when the point gives no top-level window.
std::optional<WindowUnderPointer> fromWindowList(X11WindowAccess& access, const QPointF& at)
{
    WindowCallCounters::count(Call::windowListCalls);
    const std::vector<xcb_window_t> clients = access.clientsFrontToBack();
    const QHash<xcb_window_t, qint32> pids = access.processes(clients);
    const std::vector<X11WindowAccess::FrameState> states = access.readStates(clients, false);
    for (size_t i = 0; i < clients.size(); ++i) {
        // The states were read for the same list, so one index serves both.
        const X11WindowAccess::FrameState& s = states[i];
        if (!s.mapped || !s.frame || !QRectF(*s.frame).contains(at))
            continue;
        // An almost invisible window is passed over in favour of what lies behind it; one with no
        // opacity set counts as opaque.
        if (const auto alpha = access.opacity(clients[i]); alpha && *alpha <= minimumOpacity)
            continue;
        if (s.frame->width() < minimumWidth || s.frame->height() < minimumHeight || !pids.contains(clients[i]))
            continue;
        const qint32 pid = pids.value(clients[i]);
        // The first window to get this far decides. If its process is not eligible the answer is
        // none, not the window behind it.
        return isEligiblePID(pid) ? resolved(clients[i], pid) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<WindowUnderPointer> windowUnderPointer(const QPointF& at)
{
    X11WindowAccess* access = X11WindowAccess::shared();
    if (!access)
        return std::nullopt;
    WindowCallCounters::count(Call::hitTestCalls);
    const std::optional<xcb_window_t> top = access->topLevelAt(at.toPoint());
    if (!top)
        return fromWindowList(*access, at);
    const std::optional<xcb_window_t> client = access->clientOfTopLevel(*top);
    if (isOwnTopLevel(*top, client) || !client)
        return std::nullopt;
    const QHash<xcb_window_t, qint32> pids = access->processes({*client});
    if (!pids.contains(*client) || !isEligiblePID(pids.value(*client)))
        return std::nullopt;
    // resizableFrame keeps ordinary windows only: menus, docks, the desktop
    // and notifications carry other window types.
    return resolved(*client, pids.value(*client));
}

// The desktop's own panels and docks are left out by their window types
// already, so a process needs no look-up of its application on every press.
bool isEligiblePID(qint32 pid) { return pid > 0 && pid != ownPID(); }

std::optional<qint32> taskbarItemPID(const QPointF& at)
{
    X11WindowAccess* access = X11WindowAccess::shared();
    if (!access)
        return std::nullopt;
    const std::vector<xcb_window_t> clients = access->clientsFrontToBack();
    const QHash<xcb_window_t, QRect> buttons = access->iconGeometries(clients);
    std::optional<xcb_window_t> hit;
    // The exact pass covers all clients before the grown one starts, so a near miss cannot beat a
    // real hit. With buttons at x 0 to 100 and 102 to 200, a point at 103 takes the second,
    // although the first grown by 4 reaches 104.
    for (const QMarginsF& grown : {QMarginsF(), QMarginsF(4, 8, 4, 8)}) {
        for (xcb_window_t client : clients) {
            const auto button = buttons.find(client);
            // Clients without a known button geometry are skipped.
            if (button != buttons.end() && QRectF(*button).marginsAdded(grown).contains(at)) {
                hit = client;
                break;
            }
        }
        if (hit)
            break;
    }
    if (!hit)
        return std::nullopt;
    const QHash<xcb_window_t, qint32> pids = access->processes({*hit});
    return pids.contains(*hit) ? std::optional(pids.value(*hit)) : std::nullopt;
}

bool postClick(SyntheticInput& input, bool rightButton, const QPointF& at)
{
    // X numbers the left button 1 and the right button 3.
    return input.postButtonClick(at.toPoint(), rightButton ? 3 : 1);
}
