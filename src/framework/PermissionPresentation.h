#pragma once

#include "framework/ToolManifest.h"

#include <QString>

// How a permission is presented everywhere: English texts (looked up where
// shown) and the symbol name. The theme is permissionTheme().
QString permissionTitle(Permission permission);
QString permissionReason(Permission permission);
QString permissionSymbolName(Permission permission);
