#include "framework/PermissionProbe.h"

#include <QMutex>

PermissionProbe::Places PermissionProbe::defaultPlaces() { return {}; }

PermissionProbe::PermissionProbe(Places places)
    : places_(std::move(places))
{
}

PermissionStatus PermissionProbe::status(Permission) const { return PermissionStatus::denied; }

PermissionStatuses PermissionProbe::statuses(const QList<Permission>& permissions) const
{
    PermissionStatuses result;
    for (Permission permission : permissions)
        result.insert(permission, status(permission));
    return result;
}

namespace {
QMutex sharedMutex;
std::shared_ptr<PermissionProbe>& sharedProbe()
{
    static std::shared_ptr<PermissionProbe> probe;
    return probe;
}
} // namespace

std::shared_ptr<PermissionProbe> PermissionProbe::shared()
{
    QMutexLocker lock(&sharedMutex);
    if (!sharedProbe())
        sharedProbe() = std::make_shared<PermissionProbe>();
    return sharedProbe();
}

void PermissionProbe::setShared(std::shared_ptr<PermissionProbe> probe)
{
    QMutexLocker lock(&sharedMutex);
    sharedProbe() = std::move(probe);
}

PermissionStatus permissionStatus(Permission permission) { return PermissionProbe::shared()->status(permission); }
