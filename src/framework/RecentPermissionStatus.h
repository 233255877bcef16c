#pragma once

#include "framework/ToolManifest.h"

#include <chrono>
#include <functional>
#include <memory>

// A permission's last known answer, for code that asks on every input event:
// a probe opens a connection of its own to the X server, and on the GUI
// thread each press would wait for it. The first question probes at once;
// after that the last answer stands in, and one older than `maxAge` is probed
// again on a worker, so a change shows within about `maxAge` of the next
// question. Ask from one thread; the refresh may outlive this object.
class RecentPermissionStatus {
public:
    using Probe = std::function<PermissionStatus()>;

    // The shared probe's answer for `permission`.
    explicit RecentPermissionStatus(Permission permission,
                                    std::chrono::milliseconds maxAge = std::chrono::seconds(1));
    explicit RecentPermissionStatus(Probe probe, std::chrono::milliseconds maxAge = std::chrono::seconds(1));
    ~RecentPermissionStatus();

    bool isGranted();

private:
    struct State;
    std::shared_ptr<State> state_;
};
