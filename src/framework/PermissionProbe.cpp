/*
 * Routes each permission to the function that can answer it, with the places and time limits held
 * in places_. Nothing is cached, so each call probes again. One shared instance, created on first
 * use and replaceable, serves permissionStatus(); its mutex guards only the pointer, and the
 * probing happens after the lock is released.
 */
#include "framework/PermissionProbe.h"

#include "framework/PermissionAudioProbe.h"
#include "framework/PermissionDisplayProbe.h"
#include "framework/PermissionFileProbes.h"

#include <QMutex>

PermissionProbe::Places PermissionProbe::defaultPlaces()
{
    // Fields not set here keep their defaults from Places.
    Places places;
    places.speechModelFolder = QStringLiteral("/usr/share/pocketsphinx/model/en-us/en-us");
    // The places whose listing needs more than the user's own rights on a
    // Debian desktop (mode 0700 or 0710, root's): system services' private
    // logs, caches and state, the TLS keys and root's home. /var/log/journal
    // is left out: it is world-listable there (2755).
    places.protectedPaths = {QStringLiteral("/var/log/private"), QStringLiteral("/var/cache/private"),
                             QStringLiteral("/var/lib/private"), QStringLiteral("/etc/ssl/private"),
                             QStringLiteral("/root")};
    return places;
}

PermissionProbe::PermissionProbe(Places places)
    : places_(std::move(places))
{
}

PermissionStatus PermissionProbe::status(Permission permission) const
{
    switch (permission) {
    case Permission::screenRecording:
        return screenReadingStatus(places_.xDisplay, places_.displayTimeoutMs);
    case Permission::accessibility:
        return inputControlStatus(places_.xDisplay, places_.displayTimeoutMs);
    case Permission::camera:
        return cameraStatus(places_.deviceFolder);
    case Permission::microphone:
        return microphoneStatus(places_.pulseServer, places_.pulseTimeoutMs);
    case Permission::speechRecognition:
        return speechModelStatus(places_.speechModelFolder);
    case Permission::fullDiskAccess:
        return fullDiskAccessStatus(places_.protectedPaths);
    }
    // A value outside the cases counts as denied, so no feature is taken as usable.
    return PermissionStatus::denied;
}

PermissionStatuses PermissionProbe::statuses(const QList<Permission>& permissions) const
{
    PermissionStatuses result;
    // Probes run one after another, so their waits add up: at 1500 ms each, screen, input and
    // microphone can take about 4.5 seconds. A permission listed twice is probed twice and keeps
    // the later status.
    for (Permission permission : permissions)
        result.insert(permission, status(permission));
    return result;
}

namespace {
QMutex sharedMutex;
// Gives out the shared pointer itself, so use the reference only while holding sharedMutex.
std::shared_ptr<PermissionProbe>& sharedProbe()
{
    static std::shared_ptr<PermissionProbe> probe;
    return probe;
}
} // namespace

std::shared_ptr<PermissionProbe> PermissionProbe::shared()
{
    QMutexLocker lock(&sharedMutex);
    // Also true after setShared(nullptr), which makes the next call build a default probe.
    if (!sharedProbe())
        sharedProbe() = std::make_shared<PermissionProbe>();
    // The returned copy keeps the probe alive for its caller even if setShared() replaces it
    // meanwhile.
    return sharedProbe();
}

void PermissionProbe::setShared(std::shared_ptr<PermissionProbe> probe)
{
    QMutexLocker lock(&sharedMutex);
    // If this drops the last reference, the old probe is destroyed with the lock held, so its
    // destructor must not call shared().
    sharedProbe() = std::move(probe);
}

PermissionStatus permissionStatus(Permission permission) { return PermissionProbe::shared()->status(permission); }
