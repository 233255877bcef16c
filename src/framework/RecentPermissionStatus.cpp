/*
 * Keeps a permission's last probed answer in a shared state block and has a pool thread refresh it
 * once it reaches its maximum age. The asking thread runs the probe itself only for the first
 * question; later questions read the atomics that the worker writes.
 */
#include "framework/RecentPermissionStatus.h"

#include "framework/PermissionProbe.h"
#include "services/futures/WaitingWork.h"

#include <QThreadPool>

#include <atomic>

struct RecentPermissionStatus::State {
    using Clock = std::chrono::steady_clock;

    Probe probe;
    Clock::duration maxAge;
    std::atomic<bool> granted{false};
    // When the probe behind `granted` began.
    std::atomic<Clock::rep> probedAt{0};
    std::atomic<bool> refreshing{false};
    // Plain rather than atomic, since only isGranted() touches it, on the asking thread, and the
    // worker never does.
    bool asked = false;

    void take(Clock::time_point began, PermissionStatus status)
    {
        granted.store(status == PermissionStatus::granted);
        probedAt.store(began.time_since_epoch().count());
    }
};

RecentPermissionStatus::RecentPermissionStatus(Permission permission, std::chrono::milliseconds maxAge)
    : RecentPermissionStatus([permission] { return permissionStatus(permission); }, maxAge)
{
}

RecentPermissionStatus::RecentPermissionStatus(Probe probe, std::chrono::milliseconds maxAge)
    : state_(std::make_shared<State>())
{
    state_->probe = std::move(probe);
    state_->maxAge = maxAge;
}

RecentPermissionStatus::~RecentPermissionStatus() = default;

bool RecentPermissionStatus::isGranted()
{
    const State::Clock::time_point now = State::Clock::now();
    if (!state_->asked) {
        state_->asked = true;
        state_->take(now, state_->probe());
        return state_->granted.load();
    }
    const State::Clock::time_point probedAt{State::Clock::duration(state_->probedAt.load())};
    // The exchange is tested last, so the flag is set only when the answer is old enough, and no
    // second refresh starts until the worker clears it. With a maxAge of 1000 ms, an answer begun
    // 1000 ms ago starts a refresh, and this call doesn't wait for it.
    if (now - probedAt >= state_->maxAge && !state_->refreshing.exchange(true)) {
        // The worker holds the state, not this object, which may go first.
        waitingWorkPool()->start([state = state_] {
            // Age counts from before the probe, so a slow probe can't make its answer look fresher
            // than it is.
            const State::Clock::time_point began = State::Clock::now();
            state->take(began, state->probe());
            state->refreshing.store(false);
        });
    }
    return state_->granted.load();
}
