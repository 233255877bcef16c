/*
 * Describes the Convert Images tool to the program and builds its page. The manifest names the
 * page, its search keywords, the accepted content and the theme, and the same manifest is handed
 * to the page frame.
 */
#include "tools/images/pages/ConvertImagesTool.h"

#include "framework/ToolIDs.h"
#include "services/localization/LocalizationCenter.h"
#include "tools/images/pages/ConvertImagesStore.h"
#include "tools/images/pages/ConvertImagesView.h"
#include "ui/pages/ToolPage.h"

const ToolManifest& ConvertImagesTool::staticManifest()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid until
    // static destruction.
    static const ToolManifest manifest{
        .id = ToolID::convertImages,
        .title = BRIMORA_TEXT("Convert Images"),
        .summary = BRIMORA_TEXT("Convert and resize images in batch: PNG, JPEG, HEIC, TIFF, WebP."),
        .category = ToolCategory::media,
        .symbol = QStringLiteral("photo.badge.arrow.down"),
        .keywords = {QStringLiteral("convert"), QStringLiteral("image"), QStringLiteral("webp"), QStringLiteral("png"),
                     QStringLiteral("jpeg"), QStringLiteral("heic"), QStringLiteral("tiff"), QStringLiteral("resize")},
        .accepts = {ContentType::image()},
        .permissions = {},
        .themeKey = ToolThemeKey::convertImages,
        .logCategory = lcImages,
    };
    return manifest;
}

std::unique_ptr<QWidget> ConvertImagesTool::makeMainView() const
{
    // Each call makes a new view over the one shared store, so a page built again shows the same
    // queue, settings and last banner.
    const StudioPageContext context = StudioPageContext::shared();
    return std::make_unique<ToolPage>(staticManifest(),
                                      std::make_unique<ConvertImagesView>(context, ConvertImagesStore::shared()),
                                      context);
}
