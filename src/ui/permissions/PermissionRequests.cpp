#include "ui/permissions/PermissionRequests.h"

#include <QtConcurrent>

namespace PermissionRequests {

QFuture<PermissionStatuses> probe(const QList<Permission>& permissions)
{
    return QtConcurrent::run([permissions] { return PermissionProbe::shared()->statuses(permissions); });
}

void openSystemSettings(Permission, QWidget*) {}

QFuture<bool> request(Permission permission, QWidget*)
{
    return QtConcurrent::run([permission] { return permissionStatus(permission) == PermissionStatus::granted; });
}

} // namespace PermissionRequests
