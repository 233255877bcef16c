#pragma once

#include <QList>
#include <QMutex>
#include <QRectF>
#include <QSet>

#include <functional>

class X11WindowAccess;

// The on-screen standard windows (mapped, ordinary, at least 320 × 200, owned
// by a local process), front to back, reused for 0.12 s.
class WindowListSnapshotCache {
public:
    struct StandardWindow {
        qint32 pid = 0;
        QRectF rect;
    };
    struct Snapshot {
        QList<StandardWindow> standardWindows;
        QSet<qint32> onScreenPIDs;
    };

    static WindowListSnapshotCache& shared();
    // clock: seconds, increasing.
    WindowListSnapshotCache(X11WindowAccess* access, std::function<double()> clock);

    Snapshot current();
    void invalidate();

private:
    X11WindowAccess* access_;
    std::function<double()> clock_;
    QMutex lock_;
    Snapshot cached_;
    double capturedAt_ = 0;
};
