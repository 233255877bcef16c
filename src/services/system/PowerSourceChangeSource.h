#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class QSocketNotifier;

// Tells the battery monitor that the power source may have changed. It exists
// only while the monitor wants the news, so creating one starts listening and
// destroying it stops.
class PowerSourceChangeSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PowerSourceChangeSource() override = default;

Q_SIGNALS:
    // A supply reported a change.
    void powerSourceChanged();
    // Time for a look: the kernel sends nothing for a single percent.
    void pollDue();
};

using PowerSourceChangeSourceFactory = std::function<std::unique_ptr<PowerSourceChangeSource>()>;

// Kernel power-supply events from a uevent socket, and a look every 60 s.
class UeventPowerSourceChangeSource : public PowerSourceChangeSource {
    Q_OBJECT
public:
    static constexpr int pollIntervalMs = 60'000;

    // None when the socket cannot be opened.
    static std::unique_ptr<UeventPowerSourceChangeSource> create();
    ~UeventPowerSourceChangeSource() override;

    int socketDescriptor() const { return fd_; }
    bool isPolling() const { return poll_.isActive(); }

private:
    explicit UeventPowerSourceChangeSource(int fd);
    void readEvents();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer poll_;
};
