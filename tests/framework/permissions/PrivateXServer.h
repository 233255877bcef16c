#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// An Xvfb of the test's own (no window manager), for probes that must see a
// display other than the test desktop: one without XTEST, one that stops.
class PrivateXServer {
public:
    // Extra Xvfb arguments, for example {"-extension", "XTEST"}.
    explicit PrivateXServer(const QStringList& arguments = {});
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool running() const { return !display_.isEmpty(); }
    // ":N", for xcb_connect and $DISPLAY.
    QByteArray display() const { return display_; }
    // Freezes and wakes the server, as a display that stops answering.
    void stop();
    void resume();

private:
    bool start(const QStringList& arguments);

    QProcess process_;
    QByteArray display_;
};
