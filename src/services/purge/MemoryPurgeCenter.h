#pragma once

#include "services/purge/PurgeLevel.h"
#include "services/purge/PurgeScheduler.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class MemoryPressureSource;
class QWidget;

// The one place that decides when cached memory is given back. Subsystems with
// caches store a purge handler under a name of their own; the center runs them
// all on memory pressure, shortly after the Studio page changes and shortly
// after the last Studio content window went away. Lives on the GUI thread.
class MemoryPurgeCenter : public QObject {
    Q_OBJECT
public:
    using PurgeLevel = ::PurgeLevel;
    using Handler = std::function<void(const PurgeLevel&)>;
    using PressureSourceFactory = std::function<std::unique_ptr<MemoryPressureSource>()>;

    // What the center needs from the navigation, which sits above it.
    struct NavigationHook {
        std::function<std::optional<QString>()> selectedToolID; // set while a tool page is selected
        std::function<void(bool)> setMainWindowVisible;
    };

    static constexpr int selectionDebounceMs = 350;
    static constexpr int windowPurgeDelayMs = 1500;
    static constexpr int allocatorReliefDelayMs = 200;

    // allocatorRelief runs on a worker thread and must touch no application state.
    MemoryPurgeCenter(std::unique_ptr<PurgeScheduler> scheduler, PressureSourceFactory pressureSource,
                      std::function<void()> allocatorRelief, QObject* parent = nullptr);
    ~MemoryPurgeCenter() override;
    static MemoryPurgeCenter& shared();

    // A handler stored under a name that is taken replaces the earlier one.
    void setHandler(const QString& name, Handler handler);
    bool hasHandler(const QString& name) const { return handlers_.contains(name); }

    // Runs first in every purge, of either level, before the handlers: the
    // clipboard's thumbnail cache, which sits above this layer, sets it at start-up.
    void setFirstStep(std::function<void()> step) { firstStep_ = std::move(step); }

    // The hook counts only while its owner lives; clearing checks the owner.
    void setNavigationHook(const QObject* owner, NavigationHook hook);
    void clearNavigationHook(const QObject* owner);

    // Installs the triggers: memory pressure, page switches, windows going and
    // coming back. Later calls do nothing.
    void start();
    bool isStarted() const { return started_; }

    void purge(const PurgeLevel& level);
    // Every place about to show a window calls this first.
    void cancelPendingPurges();
    bool hasPendingWindowPurge() const { return deferredWindowClosePurgeTask_ != 0; }
    bool hasPendingAllocatorRelief() const { return mallocReliefTask_ != 0; }

    // The selected tool while a content window of ours is on screen.
    std::optional<QString> visibleSelectedToolID() const;
    static bool isContentWindow(const QWidget* window);
    static bool hasOtherVisibleContentWindow(const QList<QWidget*>& windows, const QWidget* excluding);

    // The Studio page changed (the navigation reports changes only, never a
    // repeat); toolID is none for home and history. Ignored until start().
    void selectionDidChange(const std::optional<QString>& toolID);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void memoryPressureDidRise();
    void studioWentAway(const QWidget* window);
    void studioDidReturn(const QWidget* window);
    void runDeferredWindowPurge();
    void setMainWindowVisible(bool visible);

    std::unique_ptr<PurgeScheduler> scheduler_;
    PressureSourceFactory makePressureSource_;
    std::function<void()> allocatorRelief_;

    QHash<QString, Handler> handlers_;
    std::function<void()> firstStep_;
    bool started_ = false;
    std::unique_ptr<MemoryPressureSource> memoryPressureSource_;
    PurgeScheduler::TaskID selectionDebounceTask_ = 0;
    std::optional<QString> debouncedToolID_;
    PurgeScheduler::TaskID deferredWindowClosePurgeTask_ = 0;
    PurgeScheduler::TaskID mallocReliefTask_ = 0;

    QPointer<const QObject> hookOwner_;
    NavigationHook hook_;
};
