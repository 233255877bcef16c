#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <functional>

// Checks the condition every 20 ms until it holds; false after timeoutMs.
// For benchmarks that wait on another process, with no event loop of their own.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Runs the event loop, looking at the condition every 2 ms; false after
// timeoutMs. For benchmarks whose own objects need the loop meanwhile.
inline bool serveUntil(const std::function<bool()>& condition, qint64 timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    bool held = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        held = condition();
        if (held || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    poll.start(2);
    if (!(held = condition()))
        loop.exec();
    return held;
}
