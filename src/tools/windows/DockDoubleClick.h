#pragma once

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class GlobalInputMonitor;

// The application of a taskbar button: its identifier and its name.
struct DockItemInfo {
    std::optional<QString> bundleID;
    std::optional<QString> title;
};

// The click history that recognises a double click on a taskbar button.
struct DockDoubleClickDetector {
    std::optional<double> lastClickTimestamp;
    std::optional<QPointF> lastClickLocation;
    std::optional<double> lastTriggerTimestamp;

    // Feeds one press; true when it completes a double click.
    bool registerClick(int clickCount, const QPointF& location, double timestamp, double interval,
                       double maxDistance, double cooldown);
};

// Watches left presses anywhere for a double click near a screen's edge,
// where taskbars sit, and reports the application whose taskbar button is
// under the pointer. GUI thread.
class DockDoubleClickController : public QObject {
    Q_OBJECT
public:
    static constexpr double maxDistance = 12;
    static constexpr double cooldown = 0.35;
    static constexpr double edgeDistance = 160;

    struct Screen {
        QRectF frame;
    };
    // What the controller calls outside itself; tests replace it.
    struct Environment {
        std::function<QPointF()> pointer;
        std::function<QList<Screen>()> screens;
        std::function<bool()> isTrusted;
        std::function<double()> doubleClickInterval;
        // Runs off the GUI thread: the process of the window whose taskbar
        // button holds the point. Empty, no clicks are watched at all.
        std::function<std::optional<qint32>(const QPointF& pointer)> taskbarItemAt;
        // On the GUI thread: the application of that process.
        std::function<std::optional<DockItemInfo>(qint32 pid)> itemOf;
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
    // Tests: waits until the lookup started last has run.
    void waitForLookups();

    // How far the point is from the nearest edge of the frame: a taskbar may sit at any of the four.
    static double distanceFromEdge(const QPointF& point, const QRectF& frame);

private:
    Environment env_;
    DockDoubleClickDetector detector_;
    bool enabled_ = false;
    quint64 lookupGeneration_ = 0;
    std::unique_ptr<GlobalInputMonitor> monitor_;
    QFuture<void> lastLookup_;
};
