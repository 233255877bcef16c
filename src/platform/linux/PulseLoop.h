#pragma once

#include <QDeadlineTimer>

#include <pulse/context.h>
#include <pulse/mainloop.h>

#include <functional>
#include <memory>

// A connection to the sound server on a main loop of our own, which the
// calling thread runs itself: nothing waits on a thread we do not own.
struct PulseLoopFree {
    void operator()(pa_mainloop* loop) const { pa_mainloop_free(loop); }
};
struct PulseContextRelease {
    void operator()(pa_context* context) const
    {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};
using PulseLoop = std::unique_ptr<pa_mainloop, PulseLoopFree>;
using PulseContext = std::unique_ptr<pa_context, PulseContextRelease>;

// Runs loop until done() or the deadline, one bounded poll at a time, so it
// never sleeps past the deadline; false at the deadline or when the loop fails.
bool runPulseLoopUntil(pa_mainloop* loop, const std::function<bool()>& done, const QDeadlineTimer& deadline);
