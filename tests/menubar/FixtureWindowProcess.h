/*
 * Starts the helper window in a child process, blocks until the child prints its window id or
 * stops running, and kills it when the object is destroyed.
 */
#pragma once

#include "support/TempHome.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

// A brimora_fixture_window in a process of its own, ended with the test.
class FixtureWindow {
public:
    explicit FixtureWindow(const QStringList& arguments)
    {
        process_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/brimora_fixture_window"), arguments);
        process_.waitForStarted(10000);
        waitUntil([&] { return process_.canReadLine() || process_.state() != QProcess::Running; });
        // Empty when the child ended without printing an id.
        window_ = process_.readLine().trimmed();
    }
    ~FixtureWindow()
    {
        process_.kill();
        process_.waitForFinished(10000);
    }
    qint32 pid() const { return qint32(process_.processId()); }
    QString window() const { return QString::fromLatin1(window_); }

private:
    QProcess process_;
    QByteArray window_;
};
