#pragma once

#include "framework/PermissionProbe.h"

#include <QFuture>
#include <QList>

class QObject;
class QWidget;

// What the views do with permissions. Probes run on a worker thread; every
// future resolves on the GUI thread.
namespace PermissionRequests {

// The statuses of `permissions` (all six when empty is not meant: pass them),
// probed off the GUI thread through the shared probe.
QFuture<PermissionStatuses> probe(const QList<Permission>& permissions);

// Linux has no settings pane per permission: shows Brimora's own guidance for
// it (what to install or which group to join), over `parent`'s window.
void openSystemSettings(Permission permission, QWidget* parent = nullptr);

// Nothing can be granted from inside the app: probes again and, when still
// missing, shows the same guidance as openSystemSettings(). True when held.
QFuture<bool> request(Permission permission, QWidget* parent = nullptr);

} // namespace PermissionRequests
