#pragma once

// Tells whether the kernel's interfaces, addresses or routes may have changed
// since the last ask, from the route netlink's change messages, so that a
// sampling pass re-reads them only then and otherwise reads the counters
// alone. Belongs to the network namespace it was made in. Not thread-safe.
class NetworkChangeWatch {
public:
    NetworkChangeWatch();
    ~NetworkChangeWatch();
    NetworkChangeWatch(const NetworkChangeWatch&) = delete;
    NetworkChangeWatch& operator=(const NetworkChangeWatch&) = delete;

    // True the first time, after any change message, when messages were lost,
    // and always when the kernel could not be listened to. Never blocks.
    bool changedSinceLastAsk();

private:
    int fd_ = -1;
    bool asked_ = false;
};
