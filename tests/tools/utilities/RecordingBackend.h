#pragma once

#include "platform/KeepAwakeAssertion.h"

// A backend that records what it was asked; it refuses while `refuse` is set.
struct RecordingBackend : KeepAwakeAssertionBackend {
    struct Log {
        int acquired = 0;
        int released = 0;
        bool held = false;
        bool refuse = false;
    };
    explicit RecordingBackend(Log& log) : log(log) {}
    ~RecordingBackend() override { releaseAssertion(); }
    bool acquireAssertion() override
    {
        if (log.held)
            return true;
        if (log.refuse)
            return false;
        ++log.acquired;
        return log.held = true;
    }
    void releaseAssertion() override
    {
        if (log.held)
            ++log.released;
        log.held = false;
    }
    Log& log;
};
