#include "tools/windows/DockDoubleClick.h"

#include "framework/PermissionProbe.h"
#include "platform/GlobalInputMonitor.h"
#include "platform/HostClock.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyleHints>
#include <QThreadPool>

#include <cmath>

namespace {

double distance(const QPointF& a, const QPointF& b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

} // namespace

bool DockDoubleClickDetector::registerClick(int clickCount, const QPointF& location, double t, double interval,
                                            double maxDistance, double cooldown)
{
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
    if (clickCount == 2) {
        if (lastClickLocation && distance(*lastClickLocation, location) > maxDistance) {
            remember();
            return false;
        }
        trigger();
        return true;
    }
    if (clickCount <= 1) {
        if (lastClickTimestamp && lastClickLocation && t - *lastClickTimestamp >= 0
            && t - *lastClickTimestamp <= interval && distance(*lastClickLocation, location) <= maxDistance) {
            trigger();
            return true;
        }
        remember();
        return false;
    }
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
    // No desktop here keeps a launcher on a side the program can read.
    env.dockSide = [] { return DockSide::bottom; };
    env.isTrusted = [] { return permissionStatus(Permission::accessibility) == PermissionStatus::granted; };
    env.doubleClickInterval = [] { return QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0; };
    env.makeMonitor = [] { return GlobalInputMonitor::create(); };
    return env;
}

DockDoubleClickController::DockDoubleClickController(Environment environment, QObject* parent)
    : QObject(parent), env_(std::move(environment)), lookupQueue_(std::make_unique<QThreadPool>())
{
    lookupQueue_->setMaxThreadCount(1);
}

DockDoubleClickController::~DockDoubleClickController()
{
    setEnabled(false);
    lookupQueue_->waitForDone();
}

void DockDoubleClickController::setEnabled(bool enabled)
{
    enabled_ = enabled;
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
    // Watching every click is only worth it when a launcher item can be read.
    if (monitor_ || !env_.dockItemAt || !env_.makeMonitor)
        return;
    monitor_ = env_.makeMonitor();
    if (!monitor_)
        return;
    connect(monitor_.get(), &GlobalInputMonitor::buttonPressed, this, [this](Qt::MouseButton button, QPoint) {
        // The raw events carry no click count: the detector counts single clicks.
        if (button == Qt::LeftButton)
            handleMouseDown(hostSeconds(), 1);
    });
    monitor_->start();
}

void DockDoubleClickController::handleMouseDown(double timestamp, int clickCount)
{
    const QPointF p = env_.pointer();
    const QList<Screen> screens = env_.screens();
    if (screens.isEmpty())
        return;
    const Screen* screen = nullptr;
    for (const Screen& s : screens) {
        if (s.frame.contains(p)) {
            screen = &s;
            break;
        }
    }
    if (!screen)
        return;
    if (!detector_.registerClick(clickCount, p, timestamp, env_.doubleClickInterval(), maxDistance, cooldown))
        return;
    const QRectF f = screen->frame;
    double fromEdge = 0;
    switch (env_.dockSide()) {
    case DockSide::left: fromEdge = p.x() - f.left(); break;
    case DockSide::right: fromEdge = f.right() - p.x(); break;
    case DockSide::bottom: fromEdge = f.bottom() - p.y(); break;
    }
    if (fromEdge > edgeDistance || !env_.isTrusted() || !env_.dockItemAt)
        return;
    const quint64 generation = lookupGeneration_;
    lookupQueue_->start([lookup = env_.dockItemAt, p, f, generation, self = QPointer(this)] {
        const std::optional<DockItemInfo> item = lookup(p, f);
        if (!item || !self)
            return;
        QMetaObject::invokeMethod(
            self.data(), [self, generation, item = *item] {
                if (!self || !self->enabled_ || generation != self->lookupGeneration_ || !self->onDockAppDoubleClick)
                    return;
                self->onDockAppDoubleClick(item.bundleID.value_or(QString()), item.title);
            },
            Qt::QueuedConnection);
    });
}

void DockDoubleClickController::waitForLookups() { lookupQueue_->waitForDone(); }
