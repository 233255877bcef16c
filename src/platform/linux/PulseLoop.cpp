/*
 * Turns a main loop on the calling thread, testing the condition before each pass.
 */
#include "platform/linux/PulseLoop.h"

#include <algorithm>

bool runPulseLoopUntil(pa_mainloop* loop, const std::function<bool()>& done, const QDeadlineTimer& deadline)
{
    while (!done()) {
        const qint64 remainingMs = deadline.remainingTime();
        if (remainingMs <= 0)
            return false;
        // The cap keeps the microseconds within an int: 60'000 ms becomes 60'000'000.
        const int remainingUs = int(std::min<qint64>(remainingMs, 60'000) * 1000);
        if (pa_mainloop_prepare(loop, remainingUs) < 0 || pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0)
            return false;
    }
    return true;
}
