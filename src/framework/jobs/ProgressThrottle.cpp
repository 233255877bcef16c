#include "framework/jobs/ProgressThrottle.h"

#include <chrono>
#include <cmath>

ProgressThrottle::ProgressThrottle(Clock clock) : clock_(std::move(clock)) {}

double ProgressThrottle::steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double ProgressThrottle::clamped(double fraction)
{
    if (fraction <= 0)
        return 0;
    return fraction > 1 ? 1 : fraction;
}

bool ProgressThrottle::shouldEmit(double fraction)
{
    // Reports like 0.011 after 0.001 differ by a hair less than 0.01 in binary.
    constexpr double tolerance = 1e-9;
    if (!std::isfinite(fraction))
        return false;
    // The clock is read outside the lock so waiting for it does not age the report.
    const double now = clock_();
    const double value = clamped(fraction);
    const std::lock_guard guard(lock_);
    const bool first = lastValue_ < 0;
    if (!first && value < lastValue_)
        return false;
    const bool passes = first || (value >= 1 && lastValue_ < 1) || value - lastValue_ >= minimumStep - tolerance
        || (value > lastValue_ && now - lastTimestamp_ >= minimumInterval);
    if (passes) {
        lastValue_ = value;
        lastTimestamp_ = now;
    }
    return passes;
}
