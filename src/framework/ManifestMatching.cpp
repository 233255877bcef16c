/*
 * Selects tool manifests by the content types they accept. Both filters walk the modules in order
 * and test types through manifestAccepts; they differ in whether all types or just one must pass.
 */
#include "framework/ManifestMatching.h"

#include "framework/ToolModule.h"

#include <algorithm>

bool manifestAccepts(const ToolManifest& manifest, const ContentType& type)
{
    // The given type must conform to the accepted one, not the reverse.
    return std::any_of(manifest.accepts.begin(), manifest.accepts.end(),
                       [&](const ContentType& accepted) { return type.conforms(accepted); });
}

QList<ToolManifest> toolManifestsAcceptingAll(const QList<std::shared_ptr<ToolModule>>& modules,
                                              const QList<ContentType>& types)
{
    QList<ToolManifest> result;
    for (const auto& module : modules) {
        const ToolManifest& manifest = module->manifest();
        // all_of is true for an empty type list, so without this a tool that accepts nothing would
        // match when no types are given.
        if (manifest.accepts.isEmpty())
            continue;
        if (std::all_of(types.begin(), types.end(), [&](const ContentType& t) { return manifestAccepts(manifest, t); }))
            result.append(manifest);
    }
    return result;
}

QList<ToolManifest> toolManifestsAcceptingAny(const QList<std::shared_ptr<ToolModule>>& modules,
                                              const QList<ContentType>& types)
{
    QList<ToolManifest> result;
    for (const auto& module : modules) {
        const ToolManifest& manifest = module->manifest();
        // False for an empty type list, so no types means no manifests here.
        if (std::any_of(types.begin(), types.end(), [&](const ContentType& t) { return manifestAccepts(manifest, t); }))
            result.append(manifest);
    }
    return result;
}
