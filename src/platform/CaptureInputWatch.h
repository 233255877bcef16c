#pragma once

#include <functional>
#include <memory>

class GlobalInputMonitor;
class QObject;

// What a capture bar listens to while it is up: every event of this
// application through an event filter of its owner, and the keys and clicks
// that go to other applications through a global input monitor.
class CaptureInputWatch {
public:
    using MonitorFactory = std::function<std::unique_ptr<GlobalInputMonitor>()>;

    explicit CaptureInputWatch(QObject* owner);
    ~CaptureInputWatch();
    CaptureInputWatch(const CaptureInputWatch&) = delete;
    CaptureInputWatch& operator=(const CaptureInputWatch&) = delete;

    // Installs the owner as the application's event filter and starts a
    // monitor from make, whose reports wire connects to the owner. Does
    // nothing more while already on.
    void start(const MonitorFactory& make, const std::function<void(GlobalInputMonitor&)>& wire);
    void stop();

    bool filtering() const { return filtering_; }
    bool isOn() const { return filtering_ || monitor_ != nullptr; }

private:
    QObject* owner_;
    std::unique_ptr<GlobalInputMonitor> monitor_;
    bool filtering_ = false;
};
