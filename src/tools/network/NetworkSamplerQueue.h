#pragma once

#include "tools/network/NetworkSamplerWorker.h"

#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

// The sampler's own thread: it owns the worker and the repeating timer, and
// runs every job in the order it was posted, so the worker needs no lock.
class NetworkSamplerQueue : public QObject {
    Q_OBJECT
public:
    using Job = std::function<void(NetworkSamplerWorker&)>;

    explicit NetworkSamplerQueue(std::unique_ptr<NetworkSamplerWorker> worker, QObject* parent = nullptr);
    ~NetworkSamplerQueue() override;

    void post(Job job);
    // Runs tick at once and then every interval, replacing any running timer.
    void startTimer(int intervalSeconds, Job tick);
    void stopTimer();
    // Blocks until every job posted so far has run.
    void waitUntilIdle();
    bool isTimerRunning() const { return timerRunning_; }
    int timerInterval() const { return timerInterval_; }

private:
    QThread thread_;
    QObject* context_ = nullptr; // lives on thread_, deleted there
    std::unique_ptr<NetworkSamplerWorker> worker_;
    bool timerRunning_ = false;
    int timerInterval_ = 0;
};
