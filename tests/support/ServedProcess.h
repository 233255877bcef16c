#pragma once

#include "support/TempHome.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// Runs a program to its end while serving events (the clipboard's owner may be
// this process) and gives its output; empty when it did not start or end in time.
inline QByteArray runServing(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return {};
    process.write(input);
    process.closeWriteChannel();
    if (!waitUntil([&] { return process.state() == QProcess::NotRunning; }, 10000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    return process.readAllStandardOutput();
}
