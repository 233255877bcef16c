#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;
struct xcb_connection_t;

// Reports the machine going to sleep and waking (logind's PrepareForSleep on
// the system bus) and the screens blanking and coming back (MIT-SCREEN-SAVER
// notify events). Either source may be missing; then its signals never come.
class SleepWakeWatch : public QObject {
    Q_OBJECT
public:
    explicit SleepWakeWatch(QObject* parent = nullptr);
    ~SleepWakeWatch() override;

    bool watchesSystemSleep() const { return watchesSystemSleep_; }
    bool watchesScreens() const { return screensConnection_ != nullptr; }

Q_SIGNALS:
    void willSleep();
    void didWake();
    void screensDidSleep();
    void screensDidWake();

private Q_SLOTS:
    void prepareForSleep(bool sleeping);

private:
    void readScreenEvents();

    bool watchesSystemSleep_ = false;
    std::shared_ptr<xcb_connection_t> screensConnection_;
    uint8_t screenSaverEventBase_ = 0;
    QSocketNotifier* notifier_ = nullptr;
};
