#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

template <typename Condition>
bool waitUntil(Condition&& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return true;
}
