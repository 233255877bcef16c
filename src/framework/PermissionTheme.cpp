#include "framework/PermissionTheme.h"

ToolTheme permissionTheme(Permission permission)
{
    switch (permission) {
    case Permission::screenRecording: return ToolTheme::forToolID(QStringLiteral("images.screenshot"));
    case Permission::accessibility: return ToolTheme::forToolID(QStringLiteral("windows.window-manager"));
    case Permission::camera: return ToolTheme::forToolID(QStringLiteral("video.record-screen"));
    case Permission::microphone: return ToolTheme::forToolID(QStringLiteral("images.optimize"));
    case Permission::speechRecognition: return ToolTheme::forToolID(QStringLiteral("video.convert-video"));
    case Permission::fullDiskAccess: return ToolTheme::forToolID(QStringLiteral("files.free-up-space"));
    }
    return ToolTheme::accent();
}
