/*
 * Holds the last known answer on accessibility access and signals when it changes. Probing and
 * requesting go through the two functions in Access, which by default ask PermissionRequests. A
 * request's own answer is not stored; it leads to a delayed probe, so the state changes on the
 * probe's path alone.
 */
#include "tools/displays/DisplayAccessibility.h"

#include "services/futures/ThenWhileAlive.h"
#include "services/purge/PurgeScheduler.h"
#include "ui/permissions/PermissionRequests.h"

DisplayAccessibility::Access DisplayAccessibility::defaultAccess()
{
    return {
        [] {
            return thenOnGui(PermissionRequests::probe({Permission::accessibility}), [](const PermissionStatuses& statuses) {
                return statuses.value(Permission::accessibility) == PermissionStatus::granted;
            });
        },
        [] { return PermissionRequests::request(Permission::accessibility); },
    };
}

DisplayAccessibility::DisplayAccessibility(Access access, PurgeScheduler& scheduler, std::function<void()> afterProbe,
                                           QObject* parent)
    : QObject(parent), access_(std::move(access)), scheduler_(scheduler), afterProbe_(std::move(afterProbe))
{
}

void DisplayAccessibility::setAccessibilityGranted(bool granted)
{
    // The state starts as false, so a first answer of false emits nothing.
    if (granted == accessibilityGranted_)
        return;
    accessibilityGranted_ = granted;
    Q_EMIT accessibilityGrantedChanged();
}

void DisplayAccessibility::probeAccessibility()
{
    if (!access_.probe)
        return;
    // If probe 1 answers after probe 2 has started, 1 no longer equals the counter and the answer
    // is dropped, afterProbe_ included.
    const quint64 generation = ++accessibilityProbeGeneration_;
    thenWhileAlive(access_.probe(), this, [this, generation](bool granted) {
        if (generation != accessibilityProbeGeneration_)
            return;
        setAccessibilityGranted(granted);
        if (afterProbe_)
            afterProbe_();
    });
}

void DisplayAccessibility::requestAccessibilityAccess()
{
    if (!access_.request)
        return;
    // The answer is read again after a moment, as the probe would give it.
    thenWhileAlive(access_.request(), this, [this](bool) {
        scheduler_.schedule(accessibilityRequestDelayMs, [this] { probeAccessibility(); });
    });
}
