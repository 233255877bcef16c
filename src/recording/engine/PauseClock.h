#pragma once

#include <functional>
#include <mutex>
#include <optional>

// The one record of pausing of a recording: when the pause in progress began
// and how long the finished pauses lasted, on the host clock. Every track of
// the recording drops what arrives while paused and shifts what comes later
// back by the total, so the pauses leave no gap and the tracks stay in step.
class PauseClock {
public:
    using HostClock = std::function<double()>;
    // The host clock by default; tests pass one of their own.
    explicit PauseClock(HostClock clock = {});

    // Pausing a paused clock keeps the first start.
    void pause();
    // Adds the pause's length (never a negative one); a running clock is left alone.
    void resume();

    struct State {
        bool paused = false;
        // Only meaningful while running.
        double totalPausedSeconds = 0;
    };
    State state() const;

private:
    HostClock clock_;
    mutable std::mutex lock_;
    std::optional<double> pausedAtHostSeconds_;
    double totalPausedSeconds_ = 0;
};
