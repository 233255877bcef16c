#pragma once

#include "framework/ToolManifest.h"

#include <QString>

// What the user does on Linux to give Brimora what a permission stands for:
// Linux has no settings pane to send them to. The steps are an English text,
// looked up where shown; the command, when there is one, is shown as is.
struct PermissionGuidance {
    QString steps;
    QString command;
};

PermissionGuidance permissionGuidance(Permission permission);
