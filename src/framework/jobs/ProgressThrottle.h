#pragma once

#include <functional>
#include <mutex>

// Decides which progress reports of one job reach the job: the first, the one
// that reaches 1, one that moves at least a hundredth forward, or one that comes
// at least 50 ms after the last accepted one. Reports below the last accepted
// value and non-finite ones are dropped, so progress never runs backwards and a
// sweep from 0 to 1 over T seconds is let through at most 100 + 20·T + 1 times,
// however many threads report. Any thread.
class ProgressThrottle {
public:
    // Seconds on a clock that never goes back.
    using Clock = std::function<double()>;

    static constexpr double minimumStep = 0.01;
    static constexpr double minimumInterval = 0.05;

    explicit ProgressThrottle(Clock clock = &ProgressThrottle::steadySeconds);

    // True when fraction (clamped to 0...1) passes; it then becomes the last accepted value.
    bool shouldEmit(double fraction);
    // The fraction as shouldEmit() judges it: clamped to 0...1.
    static double clamped(double fraction);

    static double steadySeconds();

private:
    Clock clock_;
    std::mutex lock_;
    double lastValue_ = -1;
    double lastTimestamp_ = 0;
};
