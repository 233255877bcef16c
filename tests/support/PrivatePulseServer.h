#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A PulseAudio daemon of the test's own, on a private socket, with the given
// modules ("module-null-sink sink_name=speakers", ...). Clients reach it
// through address(), or through PULSE_SERVER set to it.
class PrivatePulseServer {
public:
    explicit PrivatePulseServer(const QStringList& modules);
    ~PrivatePulseServer();
    PrivatePulseServer(const PrivatePulseServer&) = delete;
    PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;

    bool installed() const;
    bool running() const { return running_; }
    QByteArray address() const;

private:
    QString socketPath() const;

    QTemporaryDir dir_;
    QProcess process_;
    bool running_ = false;
};
