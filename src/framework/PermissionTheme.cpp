/*
 * Gives a permission the theme of one fixed tool through a switch with no default. The accent
 * theme after it is reached only by a value that none of the cases names.
 */
#include "framework/PermissionTheme.h"

ToolTheme permissionTheme(Permission permission)
{
    switch (permission) {
    case Permission::screenRecording:
        return ToolTheme::forKey(ToolThemeKey::screenshot);
    case Permission::accessibility:
        return ToolTheme::forKey(ToolThemeKey::windowManager);
    case Permission::camera:
        return ToolTheme::forKey(ToolThemeKey::recordScreen);
    case Permission::microphone:
        return ToolTheme::forKey(ToolThemeKey::optimizeImages);
    case Permission::speechRecognition:
        return ToolTheme::forKey(ToolThemeKey::convertVideo);
    case Permission::fullDiskAccess:
        return ToolTheme::forKey(ToolThemeKey::freeUpSpace);
    }
    return ToolTheme::accent();
}
