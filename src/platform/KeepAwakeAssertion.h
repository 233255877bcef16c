#pragma once

// Holds the display awake while the user is idle. acquireAssertion() is true
// when a hold is in place afterwards (a second call reuses it);
// releaseAssertion() gives back exactly what was taken. Destroying a backend
// releases a held assertion.
class KeepAwakeAssertionBackend {
public:
    virtual ~KeepAwakeAssertionBackend() = default;
    virtual bool acquireAssertion() = 0;
    virtual void releaseAssertion() = 0;
};
