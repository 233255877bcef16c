/*
 * Adds up finished pauses into one total that readers subtract from host times.
 */
#include "recording/engine/PauseClock.h"

#include "platform/HostClock.h"

#include <algorithm>

PauseClock::PauseClock(HostClock clock) : clock_(clock ? std::move(clock) : HostClock(&hostSeconds)) {}

void PauseClock::pause()
{
    const double now = clock_();
    std::lock_guard guard(lock_);
    if (!pausedAtHostSeconds_)
        pausedAtHostSeconds_ = now;
}

void PauseClock::resume()
{
    const double now = clock_();
    std::lock_guard guard(lock_);
    if (!pausedAtHostSeconds_)
        return;
    // The clock is read before the lock, so a concurrent pause may have stored a later time; that
    // difference counts as zero.
    totalPausedSeconds_ += std::max(0.0, now - *pausedAtHostSeconds_);
    pausedAtHostSeconds_.reset();
}

PauseClock::State PauseClock::state() const
{
    std::lock_guard guard(lock_);
    if (pausedAtHostSeconds_)
        return {true, 0};
    return {false, totalPausedSeconds_};
}
