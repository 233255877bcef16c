#pragma once

#include "platform/ScreenStream.h"

#include <atomic>
#include <thread>

// Frames of the root window (a rectangle of it) or of one window's composite
// pixmap, read through a connection of the stream's own at up to the asked
// rate. XDamage tells which ticks have something new; the XFixes cursor is
// drawn in unless hidden.
class X11ScreenStream : public ScreenStream {
public:
    explicit X11ScreenStream(const ScreenStreamRequest& request);
    ~X11ScreenStream() override;

    bool start(FrameHandler onFrame, StopHandler onStop, QString* error) override;
    void stop() override;

private:
    class Session;
    void run(std::unique_ptr<Session> session);

    ScreenStreamRequest request_;
    FrameHandler onFrame_;
    StopHandler onStop_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
