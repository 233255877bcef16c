#pragma once

#include <QFuture>
#include <QObject>

#include <functional>

class PurgeScheduler;

// Whether the process may watch the keyboard (the media keys need it): the
// last answer of the probe, and asking for the access.
class DisplayAccessibility : public QObject {
    Q_OBJECT
public:
    static constexpr int accessibilityRequestDelayMs = 300;

    // Both answer asynchronously.
    struct Access {
        std::function<QFuture<bool>()> probe;
        std::function<QFuture<bool>()> request;
    };
    static Access defaultAccess();

    // `afterProbe` runs after every answer of the probe, changed or not.
    DisplayAccessibility(Access access, PurgeScheduler& scheduler, std::function<void()> afterProbe,
                         QObject* parent = nullptr);

    bool isAccessibilityGranted() const { return accessibilityGranted_; }
    void probeAccessibility();
    void requestAccessibilityAccess();

Q_SIGNALS:
    void accessibilityGrantedChanged();

private:
    void setAccessibilityGranted(bool granted);

    Access access_;
    PurgeScheduler& scheduler_;
    std::function<void()> afterProbe_;
    bool accessibilityGranted_ = false;
    // Each probe takes a number; only the newest answer counts.
    quint64 accessibilityProbeGeneration_ = 0;
};
