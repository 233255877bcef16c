/*
 * Runs the X clients that the running-apps tests look at, and writes the files such tests need. A
 * FixtureWindow starts its child, blocks until the first output line or the child's end, and keeps
 * that line as the window id. What the child prints afterwards is the button log, which is why the
 * id has to be read first. The free functions cover desktop entries and a client under another
 * user id.
 */
#pragma once

#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <unistd.h>

// A fixture window (tests/menubar/FixtureWindow.cpp) in a process of its own,
// ended with the test.
class FixtureWindow {
public:
    explicit FixtureWindow(const QStringList& arguments)
    {
        process_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/brimora_fixture_window"), arguments);
        process_.waitForStarted(10000);
        // The child prints its id after the MapNotify event, so an id here means the window is
        // mapped. The state check ends the wait early when the child exits at once.
        waitUntil([&] { return process_.canReadLine() || process_.state() != QProcess::Running; });
        window_ = process_.readLine().trimmed();
    }
    ~FixtureWindow()
    {
        process_.kill();
        process_.waitForFinished(10000);
    }
    qint32 pid() const { return qint32(process_.processId()); }
    QString window() const { return QString::fromLatin1(window_); }
    bool running() const { return process_.state() == QProcess::Running; }
    // The lines printed after the window id so far (--log-buttons).
    QStringList loggedLines()
    {
        // Reading empties the process buffer, so the text is gathered in logged_ and each call
        // returns the lines from the start.
        logged_ += QString::fromLatin1(process_.readAllStandardOutput());
        return logged_.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Waits for the child to end by itself, for example after a close request; it sends no signal.
    bool exits(int timeoutMs = 10000) { return waitUntil([&] { return !running(); }, timeoutMs); }

private:
    QProcess process_;
    QByteArray window_;
    QString logged_;
};

inline QString writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
    return path;
}

inline QString applicationsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
}

// xclock run as "nobody": an application of another local user, which needs
// root, setpriv and xclock.
inline bool canStartXclockAsNobody()
{
    return getuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("xclock")).isEmpty();
}

// The caller owns the process and waits for its start. setpriv replaces itself with xclock, so the
// QProcess pid is xclock's own.
inline void startXclockAsNobody(QProcess& xclock)
{
    xclock.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                             QStringLiteral("--clear-groups"), QStringLiteral("xclock")});
}
