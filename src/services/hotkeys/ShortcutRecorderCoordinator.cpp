/*
 * Keeps one recorder active at a time and the global hot keys suspended while it listens. begin()
 * stops the previous recorder, suspends the registry and watches the focus; end(), which a
 * recorder calls as it stops, undoes this. Losing focus only runs the recorder's stop callback, so
 * the state is cleared in end() alone.
 */
#include "services/hotkeys/ShortcutRecorderCoordinator.h"

#include "services/hotkeys/GlobalHotKeyRegistry.h"

#include <QGuiApplication>
#include <QWindow>

ShortcutRecorderCoordinator::ShortcutRecorderCoordinator(GlobalHotKeyRegistry& registry, QObject* parent)
    : QObject(parent), registry_(registry)
{
}

ShortcutRecorderCoordinator::~ShortcutRecorderCoordinator()
{
    for (const auto& connection : resignObservers_)
        disconnect(connection);
}

ShortcutRecorderCoordinator& ShortcutRecorderCoordinator::shared()
{
    static ShortcutRecorderCoordinator coordinator(GlobalHotKeyRegistry::shared());
    return coordinator;
}

void ShortcutRecorderCoordinator::begin(const QUuid& id, std::function<void()> stop, QWindow* window)
{
    if (activeID_ && *activeID_ != id && activeStop_) {
        // That recorder ends its own listening through end().
        const std::function<void()> previous = activeStop_;
        // Called through a copy, because end() clears activeStop_ while the callback is still
        // running.
        previous();
    }
    activeID_ = id;
    activeStop_ = std::move(stop);
    window_ = window;
    registry_.suspend();
    if (resignObservers_.empty())
        observeResign();
}

void ShortcutRecorderCoordinator::end(const QUuid& id)
{
    // A late call from a replaced recorder must not resume the hot keys under the current one.
    if (!activeID_ || *activeID_ != id)
        return;
    activeID_.reset();
    activeStop_ = nullptr;
    window_.clear();
    for (const auto& connection : resignObservers_)
        disconnect(connection);
    resignObservers_.clear();
    registry_.resume();
}

void ShortcutRecorderCoordinator::observeResign()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    resignObservers_.push_back(connect(app, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
        // With no window known, or once it is destroyed, any focus change stops the recording.
        if (!window_ || focus != window_)
            stopActiveLater();
    }));
    resignObservers_.push_back(connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            stopActiveLater();
    }));
}

void ShortcutRecorderCoordinator::stopActiveLater()
{
    // Queued, so the stop runs after the focus signal has been delivered; if two signals report
    // one switch, the second finds activeStop_ empty.
    QMetaObject::invokeMethod(this, [this] {
        if (activeStop_) {
            const std::function<void()> stop = activeStop_;
            stop();
        }
    }, Qt::QueuedConnection);
}
