#pragma once

#include "framework/ToolManifest.h"
#include "services/theme/ToolTheme.h"

// A permission card borrows the theme of a fixed tool.
ToolTheme permissionTheme(Permission permission);
