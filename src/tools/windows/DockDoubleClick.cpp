/*
 * Recognises double clicks on taskbar buttons from a stream of global presses and reports the
 * application behind the button. The monitor feeds handleMouseDown(), which asks the detector
 * about time and distance, checks for a nearby screen edge and looks the button up on a worker
 * pool. The result is queued back to the application object's thread, where a process number
 * becomes the identifier and title for onDockAppDoubleClick.
 */
#include "tools/windows/DockDoubleClick.h"

#include "framework/PermissionProbe.h"
#include "platform/GlobalInputMonitor.h"
#include "platform/HostClock.h"
#include "platform/Workspace.h"
#include "services/futures/WaitingWork.h"
#include "tools/windows/WindowHitTest.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace {

double distance(const QPointF& a, const QPointF& b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

} // namespace

bool DockDoubleClickDetector::registerClick(int clickCount, const QPointF& location, double t, double interval,
                                            double maxDistance, double cooldown)
{
    // Forgetting the stored click keeps a quick third click from pairing with a later one. With a
    // cooldown of 1.0 and a trigger at 5.0, a click at 5.4 is dropped and a single click at 6.0
    // counts as a first click.
    if (lastTriggerTimestamp && t - *lastTriggerTimestamp < cooldown) {
        lastClickTimestamp.reset();
        lastClickLocation.reset();
        return false;
    }
    const auto remember = [&] {
        lastClickTimestamp = t;
        lastClickLocation = location;
    };
    const auto trigger = [&] {
        lastTriggerTimestamp = t;
        lastClickTimestamp.reset();
        lastClickLocation.reset();
    };
    // A count of 2 is accepted without testing the interval. Only a stored click too far away
    // refuses it, and this click then becomes the new first one.
    if (clickCount == 2) {
        if (lastClickLocation && distance(*lastClickLocation, location) > maxDistance) {
            remember();
            return false;
        }
        trigger();
        return true;
    }
    // With an interval of 0.4, nearby single clicks at 10.0 and 10.3 trigger; had the second come
    // at 10.5, it would become the new first click. A negative gap never pairs.
    if (clickCount <= 1) {
        if (lastClickTimestamp && lastClickLocation && t - *lastClickTimestamp >= 0
            && t - *lastClickTimestamp <= interval && distance(*lastClickLocation, location) <= maxDistance) {
            trigger();
            return true;
        }
        remember();
        return false;
    }
    // A count above two never triggers, and the next single click starts afresh.
    lastClickTimestamp.reset();
    lastClickLocation.reset();
    return false;
}

DockDoubleClickController::Environment DockDoubleClickController::Environment::system()
{
    Environment env;
    env.pointer = [] { return QPointF(QCursor::pos()); };
    env.screens = [] {
        QList<Screen> screens;
        for (QScreen* s : QGuiApplication::screens())
            screens.append({QRectF(s->geometry())});
        return screens;
    };
    env.isTrusted = [] { return permissionStatus(Permission::accessibility) == PermissionStatus::granted; };
    // Qt gives milliseconds, the detector compares seconds: 400 becomes 0.4.
    env.doubleClickInterval = [] { return QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0; };
    // Taskbars publish each window's button (tint2, xfce4-panel, lxpanel, Plasma do).
    env.taskbarItemAt = [](const QPointF& pointer) { return taskbarItemPID(pointer); };
    env.itemOf = [](qint32 pid) -> std::optional<DockItemInfo> {
        const std::optional<WorkspaceApplication> app = Workspace::shared().runningApplication(pid);
        if (!app)
            return std::nullopt;
        return DockItemInfo{app->bundleIdentifier, app->localizedName};
    };
    env.makeMonitor = [] { return GlobalInputMonitor::create(); };
    return env;
}

DockDoubleClickController::DockDoubleClickController(Environment environment, QObject* parent)
    : QObject(parent), env_(std::move(environment))
{
}

DockDoubleClickController::~DockDoubleClickController() { setEnabled(false); }

void DockDoubleClickController::setEnabled(bool enabled)
{
    enabled_ = enabled;
    // Raised when enabling too: after switching off and on again enabled_ is true, and only the
    // number tells an old lookup from a new one.
    ++lookupGeneration_;
    if (!enabled) {
        if (monitor_) {
            monitor_->stop();
            monitor_->disconnect(this);
            // Its report may be the one running now.
            monitor_.release()->deleteLater();
        }
        detector_ = {};
        return;
    }
    // Watching every click is only worth it when a taskbar button can be read.
    if (monitor_ || !env_.taskbarItemAt || !env_.makeMonitor)
        return;
    monitor_ = env_.makeMonitor();
    // enabled_ stays true without a monitor, and the next setEnabled(true) tries to make one
    // again.
    if (!monitor_)
        return;
    connect(monitor_.get(), &GlobalInputMonitor::buttonPressed, this, [this](Qt::MouseButton button, QPoint) {
        // The raw events carry no click count: the detector counts single clicks.
        if (button == Qt::LeftButton)
            handleMouseDown(hostSeconds(), 1);
    });
    monitor_->start();
}

double DockDoubleClickController::distanceFromEdge(const QPointF& p, const QRectF& f)
{
    // The nearest edge decides, and a point outside gives a negative value. In a 1920 by 1080
    // frame at the origin, (300, 1070) gives 10.
    return std::min({p.x() - f.left(), f.right() - p.x(), p.y() - f.top(), f.bottom() - p.y()});
}

void DockDoubleClickController::handleMouseDown(double timestamp, int clickCount)
{
    const QPointF p = env_.pointer();
    const QList<Screen> screens = env_.screens();
    const auto screen = std::ranges::find_if(screens, [&](const Screen& s) { return s.frame.contains(p); });
    if (screen == screens.end())
        return;
    // The detector sees presses anywhere on a screen, so a click elsewhere replaces the stored
    // first click. Only a completed pair goes on to the costlier tests.
    if (!detector_.registerClick(clickCount, p, timestamp, env_.doubleClickInterval(), maxDistance, cooldown))
        return;
    // No desktop says where its taskbar is; each sits along an edge of a screen.
    if (distanceFromEdge(p, screen->frame) > edgeDistance || !env_.isTrusted() || !env_.taskbarItemAt)
        return;
    const quint64 generation = lookupGeneration_;
    // The worker gets copies of the lookup function and the point; self is only carried along and
    // is not followed until the queued call.
    lastLookup_ = QtConcurrent::run(waitingWorkPool(), [lookup = env_.taskbarItemAt, p, generation,
                                                         self = QPointer(this)] {
        const std::optional<qint32> pid = lookup(p);
        if (!pid)
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, pid = *pid] {
                // The controller may have been destroyed, disabled or switched off and on while
                // the lookup ran, so everything is tested again.
                if (!self || !self->enabled_ || generation != self->lookupGeneration_ || !self->onDockAppDoubleClick
                    || !self->env_.itemOf)
                    return;
                if (const std::optional<DockItemInfo> item = self->env_.itemOf(pid))
                    self->onDockAppDoubleClick(item->bundleID.value_or(QString()), item->title);
            },
            Qt::QueuedConnection);
    });
}

// Waits for the latest lookup's worker part only; its queued report still needs the event loop.
void DockDoubleClickController::waitForLookups() { lastLookup_.waitForFinished(); }
