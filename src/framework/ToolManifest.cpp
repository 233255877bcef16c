#include "framework/ToolManifest.h"

#include <array>

namespace {
constexpr std::array kCategoryNames{"screen", "media", "files", "windows"};
constexpr std::array kPermissionNames{"screenRecording", "accessibility", "camera",
                                      "microphone", "speechRecognition", "fullDiskAccess"};

template <typename Enum, size_t N>
std::optional<Enum> fromName(const std::array<const char*, N>& names, const QString& raw)
{
    for (size_t i = 0; i < N; ++i) {
        if (raw == QLatin1String(names[i]))
            return Enum(i);
    }
    return std::nullopt;
}
} // namespace

QString toString(ToolCategory category) { return QLatin1String(kCategoryNames[size_t(category)]); }

std::optional<ToolCategory> toolCategoryFromString(const QString& raw)
{
    return fromName<ToolCategory>(kCategoryNames, raw);
}

QList<ToolCategory> allToolCategories()
{
    return {ToolCategory::screen, ToolCategory::media, ToolCategory::files, ToolCategory::windows};
}

QString toString(Permission permission) { return QLatin1String(kPermissionNames[size_t(permission)]); }

std::optional<Permission> permissionFromString(const QString& raw)
{
    return fromName<Permission>(kPermissionNames, raw);
}

QList<Permission> allPermissions()
{
    return {Permission::screenRecording, Permission::accessibility, Permission::camera,
            Permission::microphone,      Permission::speechRecognition, Permission::fullDiskAccess};
}
