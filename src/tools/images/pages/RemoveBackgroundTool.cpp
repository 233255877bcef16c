/*
 * Describes the tool and builds its page. The manifest is one static object, built on first use
 * and handed out by reference, so the page and the tool read the same data. Each call for a main
 * view makes a new page and a new view, but they work on the one shared store, so the listed files
 * and settings do not depend on the life of a page.
 */
#include "tools/images/pages/RemoveBackgroundTool.h"

#include "framework/ToolIDs.h"
#include "services/localization/LocalizationCenter.h"
#include "tools/images/engine/BackgroundRemoval.h"
#include "tools/images/pages/RemoveBackgroundStore.h"
#include "tools/images/pages/RemoveBackgroundView.h"
#include "ui/pages/ToolPage.h"

const ToolManifest& RemoveBackgroundTool::staticManifest()
{
    static const ToolManifest manifest{
        .id = ToolID::removeBackground,
        .title = BRIMORA_TEXT("Remove Background"),
        .summary = BRIMORA_TEXT("1-click AI subject cutout & transparent PNG export powered by on-device AI."),
        .category = ToolCategory::media,
        .symbol = QStringLiteral("person.crop.rectangle.badge.plus"),
        .keywords = {QStringLiteral("background"), QStringLiteral("remove"), QStringLiteral("cutout"),
                     QStringLiteral("transparent"), QStringLiteral("png"), QStringLiteral("vision"),
                     QStringLiteral("ai"), QStringLiteral("subject")},
        .accepts = {ContentType::image()},
        .permissions = {},
        .themeKey = ToolThemeKey::removeBackground,
        .logCategory = lcImages,
    };
    return manifest;
}

std::unique_ptr<QWidget> RemoveBackgroundTool::makeMainView() const
{
    const StudioPageContext context = StudioPageContext::shared();
    // The view gets the store by reference and does not own it.
    return std::make_unique<ToolPage>(staticManifest(),
                                      std::make_unique<RemoveBackgroundView>(context, RemoveBackgroundStore::shared()),
                                      context);
}
