/*
 * Lists the ordinary windows on screen with their processes, and reuses the list briefly to spare
 * X requests. current() hands out the cached copy while it is fresh and otherwise captures and
 * stores a new one; invalidate() ends the reuse early.
 */
#include "tools/windows/WindowListSnapshotCache.h"

#include "platform/x11/X11WindowAccess.h"
#include "tools/windows/WindowCallCounters.h"

#include <QElapsedTimer>

namespace {

constexpr double reuseSeconds = 0.12;

double monotonicSeconds()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Never 0, which marks "no snapshot".
    return 1 + started.nsecsElapsed() / 1e9;
}

} // namespace

WindowListSnapshotCache& WindowListSnapshotCache::shared()
{
    static WindowListSnapshotCache cache(X11WindowAccess::shared(), &monotonicSeconds);
    return cache;
}

WindowListSnapshotCache::WindowListSnapshotCache(X11WindowAccess* access, std::function<double()> clock)
    : access_(access), clock_(std::move(clock))
{
}

WindowListSnapshotCache::Snapshot WindowListSnapshotCache::current()
{
    {
        QMutexLocker locker(&lock_);
        // A snapshot taken at 5.00 still serves at 5.10, but not at 5.20. The lock is released
        // before the X reads, so a slow capture does not block other callers.
        if (capturedAt_ > 0 && clock_() - capturedAt_ < reuseSeconds)
            return cached_;
    }
    WindowCallCounters::count(WindowCallCounters::Call::windowListCalls);
    // The empty answer is not cached.
    if (!access_)
        return {};
    const std::vector<xcb_window_t> clients = access_->clientsFrontToBack();
    const auto states = access_->readStates(clients, true);
    const auto pids = access_->processes(clients);
    Snapshot snapshot;
    for (size_t i = 0; i < clients.size(); ++i) {
        const auto& s = states[i];
        const auto pid = pids.find(clients[i]);
        // A window whose type is unknown counts as not ordinary.
        if (!s.exists || !s.mapped || s.minimized || !s.ordinary.value_or(false) || !s.frame || pid == pids.end())
            continue;
        if (s.frame->width() < 320 || s.frame->height() < 200)
            continue;
        snapshot.standardWindows.append({*pid, QRectF(*s.frame)});
        snapshot.onScreenPIDs.insert(*pid);
    }
    QMutexLocker locker(&lock_);
    cached_ = snapshot;
    // The age runs from the end of the capture, not its start.
    capturedAt_ = clock_();
    return snapshot;
}

void WindowListSnapshotCache::invalidate()
{
    QMutexLocker locker(&lock_);
    capturedAt_ = 0;
    cached_.standardWindows.clear();
    cached_.onScreenPIDs.clear();
}
