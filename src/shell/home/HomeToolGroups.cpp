/*
 * Sorts the tools into the home page's category cards and names each card. The names come back in
 * English; HomeView looks them up in the language in force whenever it sets a card's title.
 */
#include "shell/home/HomeToolGroups.h"

#include "services/localization/LocalizationCenter.h"

QList<HomeToolGroup> homeToolGroups(const QList<ToolManifest>& manifests)
{
    QList<HomeToolGroup> groups;
    for (const ToolCategory category : allToolCategories()) {
        HomeToolGroup group{category, {}};
        for (const ToolManifest& manifest : manifests) {
            if (manifest.category == category)
                group.manifests.append(manifest);
        }
        if (!group.manifests.isEmpty())
            groups.append(std::move(group));
    }
    return groups;
}

QString homeCategoryTitle(ToolCategory category)
{
    switch (category) {
    case ToolCategory::screen:
        return BRIMORA_TEXT("Screen");
    case ToolCategory::media:
        return BRIMORA_TEXT("Media");
    case ToolCategory::files:
        return BRIMORA_TEXT("Files");
    case ToolCategory::windows:
        return BRIMORA_TEXT("Windows");
    }
    // A category without a case above gets a null title.
    return {};
}
