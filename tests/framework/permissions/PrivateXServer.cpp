/*
 * Starts an Xvfb child process, learns its display number from its standard output, and can freeze
 * and wake it with signals. The constructor retries a failed start, and display_ is filled only
 * once a whole number has arrived.
 */
#include "framework/permissions/PrivateXServer.h"

#include <QDeadlineTimer>

#include <signal.h>

PrivateXServer::PrivateXServer(const QStringList& arguments)
{
    // Servers started at the same moment may pick the same number; the loser exits.
    for (int attempt = 0; attempt < 5 && !start(arguments); ++attempt) {
    }
}

PrivateXServer::~PrivateXServer()
{
    resume();
    process_.kill();
    process_.waitForFinished();
}

bool PrivateXServer::start(const QStringList& arguments)
{
    process_.setStandardErrorFile(QProcess::nullDevice());
    // Xvfb writes the display number it took to the descriptor given: our stdout pipe.
    process_.start(QStringLiteral("Xvfb"), QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                       QStringLiteral("-screen"), QStringLiteral("0"),
                                                       QStringLiteral("64x64x24"), QStringLiteral("-nolisten"),
                                                       QStringLiteral("tcp"), QStringLiteral("-noreset")}
                                               + arguments);
    if (!process_.waitForStarted())
        return false;
    // One deadline covers the whole loop, since the number may come in pieces. Only the newline
    // proves it complete: "1" could be the beginning of "12".
    const QDeadlineTimer deadline(10000);
    QByteArray number;
    while (!number.endsWith('\n') && !deadline.hasExpired() && process_.state() == QProcess::Running) {
        if (process_.waitForReadyRead(int(deadline.remainingTime())))
            number += process_.readAllStandardOutput();
    }
    if (!number.endsWith('\n')) {
        // The child is ended and reaped here so that process_ is free for the next attempt.
        process_.kill();
        process_.waitForFinished();
        return false;
    }
    // "12\n" becomes ":12".
    display_ = ':' + number.trimmed();
    return true;
}

void PrivateXServer::stop()
{
    // processId() is 0 when nothing runs, and kill with 0 would stop the test's own process group.
    if (process_.state() == QProcess::Running)
        ::kill(pid_t(process_.processId()), SIGSTOP);
}

void PrivateXServer::resume()
{
    if (process_.state() == QProcess::Running)
        ::kill(pid_t(process_.processId()), SIGCONT);
}
