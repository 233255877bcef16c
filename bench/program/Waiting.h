#pragma once

#include <QElapsedTimer>
#include <QThread>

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
