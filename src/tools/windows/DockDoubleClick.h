#pragma once

#include "tools/windows/WindowHitTest.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class GlobalInputMonitor;
class QThreadPool;

// The click history that recognises a double click on a launcher item.
struct DockDoubleClickDetector {
    std::optional<double> lastClickTimestamp;
    std::optional<QPointF> lastClickLocation;
    std::optional<double> lastTriggerTimestamp;

    // Feeds one press; true when it completes a double click.
    bool registerClick(int clickCount, const QPointF& location, double timestamp, double interval,
                       double maxDistance, double cooldown);
};

// Watches left presses anywhere for a double click near the launcher's edge
// of a screen and reports the launcher item under the pointer. GUI thread.
class DockDoubleClickController : public QObject {
    Q_OBJECT
public:
    static constexpr double maxDistance = 12;
    static constexpr double cooldown = 0.35;
    static constexpr double edgeDistance = 160;

    enum class DockSide { bottom, left, right };
    struct Screen {
        QRectF frame;
    };
    // What the controller calls outside itself; tests replace it.
    struct Environment {
        std::function<QPointF()> pointer;
        std::function<QList<Screen>()> screens;
        std::function<DockSide()> dockSide;
        std::function<bool()> isTrusted;
        std::function<double()> doubleClickInterval;
        // Runs on the lookup thread. Empty while the desktop offers no way to
        // read a launcher: then no clicks are watched at all.
        std::function<std::optional<DockItemInfo>(const QPointF& pointer, const QRectF& screenFrame)> dockItemAt;
        std::function<std::unique_ptr<GlobalInputMonitor>()> makeMonitor;
        static Environment system();
    };

    explicit DockDoubleClickController(Environment environment, QObject* parent = nullptr);
    ~DockDoubleClickController() override;

    // Called with the item's id and title; set by the window manager.
    std::function<void(const QString& bundleID, const std::optional<QString>& title)> onDockAppDoubleClick;

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isWatching() const { return monitor_ != nullptr; }
    quint64 lookupGeneration() const { return lookupGeneration_; }
    const DockDoubleClickDetector& detector() const { return detector_; }
    void handleMouseDown(double timestamp, int clickCount);
    // Tests: waits until started lookups ran.
    void waitForLookups();

private:
    Environment env_;
    DockDoubleClickDetector detector_;
    bool enabled_ = false;
    quint64 lookupGeneration_ = 0;
    std::unique_ptr<GlobalInputMonitor> monitor_;
    std::unique_ptr<QThreadPool> lookupQueue_;
};
