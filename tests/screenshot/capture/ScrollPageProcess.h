#pragma once

// The long test page (brimora_scroll_page) in a process of its own, so a
// scrolling capture sees another application's window.
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

class ScrollPageProcess {
public:
    explicit ScrollPageProcess(const QStringList& arguments = {})
    {
        process_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/brimora_scroll_page"), arguments);
    }
    ~ScrollPageProcess()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    ScrollPageProcess(const ScrollPageProcess&) = delete;
    ScrollPageProcess& operator=(const ScrollPageProcess&) = delete;

    // Its window id once it is on screen; 0 when it did not come.
    quint32 waitUntilShown()
    {
        waitUntil([&] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; }, 20000);
        const QByteArray line = process_.readLine().trimmed();
        return line.startsWith("ready ") ? line.mid(6).toUInt() : 0;
    }

private:
    QProcess process_;
};
