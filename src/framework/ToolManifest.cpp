/*
 * Converts categories and permissions to and from their names, and resolves a tool id to its
 * manifest and theme. Resolving asks the installed lookup function first and then a map of added
 * manifests, so the function's answer wins when both know an id.
 */
#include "framework/ToolManifest.h"

#include <array>
#include <map>

namespace {
// Indexed by the enumerator's numeric value, so the order must match the enum's declaration:
// ToolCategory::files is 2 and gives "files". A name out of place would be wrong in both
// directions.
constexpr std::array kCategoryNames{"screen", "media", "files", "windows"};
constexpr std::array kPermissionNames{"screenRecording", "accessibility", "camera",
                                      "microphone", "speechRecognition", "fullDiskAccess"};

// Looks for an exact, case-sensitive match and turns its index back into the enumerator: "camera"
// sits at index 2 and becomes Permission::camera. An unknown name gives nullopt.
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
    // Written out by hand, so a new enumerator has to be added here as well as to the name table.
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

namespace {
// A map, so a pointer handed out stays valid as later manifests are added.
std::map<QString, ToolManifest>& knownManifests()
{
    static std::map<QString, ToolManifest> manifests;
    return manifests;
}

// While this is null, knownToolManifest() answers from the added manifests alone.
const ToolManifest* (*registryLookup)(const QString&) = nullptr;
} // namespace

void setToolManifestLookup(const ToolManifest* (*lookup)(const QString& toolID)) { registryLookup = lookup; }

// Adding an id again assigns over the entry in place, so a pointer handed out earlier stays valid
// and shows the new manifest.
void addKnownToolManifest(const ToolManifest& manifest) { knownManifests().insert_or_assign(manifest.id, manifest); }

const ToolManifest* knownToolManifest(const QString& toolID)
{
    if (registryLookup) {
        if (const ToolManifest* manifest = registryLookup(toolID))
            return manifest;
    }
    const auto found = knownManifests().find(toolID);
    return found == knownManifests().end() ? nullptr : &found->second;
}

ToolTheme toolThemeForID(const QString& toolID)
{
    const ToolManifest* manifest = knownToolManifest(toolID);
    return ToolTheme::forKey(manifest ? manifest->themeKey : ToolThemeKey::accent);
}
