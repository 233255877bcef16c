#pragma once

#include "framework/PermissionProbe.h"

#include <QFuture>
#include <QList>

class QWidget;

// What the views do with permissions. Probes run on a worker thread; a view
// takes the results on the GUI thread with thenWhileAlive(future, view, …),
// which skips it once it is gone.
namespace PermissionRequests {

// The statuses of `permissions`, probed off the GUI thread through the shared probe.
QFuture<PermissionStatuses> probe(const QList<Permission>& permissions);

// Linux has no settings pane per permission: shows Brimora's own guidance for
// it (what to install or which group to join), over `parent`'s window (the
// active window when there is no parent). GUI thread.
void openSystemSettings(Permission permission, QWidget* parent = nullptr);

// Nothing can be granted from inside the app: probes again and, when still
// missing, shows the same guidance as openSystemSettings(); once it is closed,
// probes once more. Resolves with whether the permission is held. Called on
// the GUI thread.
QFuture<bool> request(Permission permission, QWidget* parent = nullptr);

} // namespace PermissionRequests
