#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

// A throw-away home: XDG folders and a private runtime folder inside one
// temporary folder, for one Brimora process (or a test's own files).
class TempHome {
public:
    TempHome();

    QString path() const { return dir_.path(); }
    QString configHome() const { return path() + QStringLiteral("/config"); }
    QString dataHome() const { return path() + QStringLiteral("/data"); }
    QString runtimeDir() const { return path() + QStringLiteral("/runtime"); }
    QString settingsFile() const { return configHome() + QStringLiteral("/Brimora/Brimora.conf"); }

    // Writes one [General] key of Brimora's settings file.
    void setSetting(const QString& key, const QString& value) const;
    // Writes a file (folders made as needed) and returns its path.
    QString writeFile(const QString& relativePath, const QByteArray& content) const;

    QProcessEnvironment environment() const;

private:
    QTemporaryDir dir_;
};

// How many times longer than usual a wait may take: the sanitized builds run
// several times slower (BRIMORA_TEST_TIME_SCALE, 1 when unset).
inline int testTimeScale()
{
    static const int scale = std::max(1, qEnvironmentVariableIntValue("BRIMORA_TEST_TIME_SCALE"));
    return scale;
}

// Polls a condition, serving events meanwhile, until it holds or the time runs out.
template <typename Condition>
bool waitUntil(Condition&& condition, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    const qint64 limit = qint64(timeoutMs) * testTimeScale();
    while (!condition()) {
        if (clock.elapsed() > limit)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return true;
}

// True when the condition holds for the whole span, events served meanwhile.
template <typename Condition>
bool holdsFor(int spanMs, Condition&& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < spanMs) {
        if (!condition())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return true;
}
