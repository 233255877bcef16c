/*
 * Describes the Optimize Images tool in a manifest and builds its page. The page is made anew on
 * request, while its state sits in the shared store, so a queue survives the page that showed it.
 */
#include "tools/images/pages/OptimizeImagesTool.h"

#include "framework/ToolIDs.h"
#include "services/localization/LocalizationCenter.h"
#include "tools/images/pages/OptimizeImagesStore.h"
#include "tools/images/pages/OptimizeImagesView.h"
#include "ui/pages/ToolPage.h"

const ToolManifest& OptimizeImagesTool::staticManifest()
{
    // Built once, on the first call, so the returned reference stays valid. The accepted types are
    // listed again in acceptedTypes() in OptimizeImagesView.cpp; a format added in one place has
    // to be added in the other for the two to agree.
    static const ToolManifest manifest{
        .id = ToolID::optimizeImages,
        .title = BRIMORA_TEXT("Optimize Images"),
        .summary = BRIMORA_TEXT("Smaller PNGs, JPEGs, and clean metadata, processed privately on your computer."),
        .category = ToolCategory::media,
        .symbol = QStringLiteral("sparkles.rectangle.stack"),
        .keywords = {QStringLiteral("optimize"), QStringLiteral("compress"), QStringLiteral("png"),
                     QStringLiteral("jpeg"), QStringLiteral("heic"), QStringLiteral("metadata"), QStringLiteral("exif"),
                     QStringLiteral("gps"), QStringLiteral("c2pa"), QStringLiteral("prompt")},
        .accepts = {ContentType(QStringLiteral("image/png")), ContentType(QStringLiteral("image/jpeg")),
                    ContentType(QStringLiteral("image/heic")), ContentType(QStringLiteral("image/tiff"))},
        .permissions = {},
        .themeKey = ToolThemeKey::optimizeImages,
        .logCategory = lcImages,
    };
    return manifest;
}

std::unique_ptr<QWidget> OptimizeImagesTool::makeMainView() const
{
    const StudioPageContext context = StudioPageContext::shared();
    // The caller owns the page, but the store passed to the view is shared and stays behind when
    // the page is destroyed.
    return std::make_unique<ToolPage>(staticManifest(),
                                      std::make_unique<OptimizeImagesView>(context, OptimizeImagesStore::shared()),
                                      context);
}
