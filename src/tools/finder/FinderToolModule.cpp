/*
 * Describes the cut and paste tool, builds its page and starts its service. The page's view and
 * start() both use FinderCutPaste::shared(), so what the page shows is the service that start()
 * set going.
 */
#include "tools/finder/FinderToolModule.h"

#include "services/localization/LocalizationCenter.h"
#include "tools/finder/FinderCutPaste.h"
#include "tools/finder/FinderCutPasteView.h"
#include "ui/pages/ToolPage.h"
#include "ui/permissions/PermissionBanner.h"

const ToolManifest& FinderToolModule::staticManifest()
{
    // Built on the first call and then kept, so the returned reference stays good for callers that
    // hold on to it.
    static const ToolManifest manifest{
        .id = toolID,
        .title = BRIMORA_TEXT("Cut & Paste in the File Manager"),
        .summary = BRIMORA_TEXT("Move files with Ctrl+X, then Ctrl+V in the file manager; a cut left for 5 minutes "
                                "becomes a copy."),
        .category = ToolCategory::files,
        .symbol = QStringLiteral("scissors"),
        .keywords = {QStringLiteral("finder"), QStringLiteral("cut"), QStringLiteral("paste"), QStringLiteral("move"),
                     QStringLiteral("cmd+x")},
        .accepts = {},
        .permissions = {Permission::accessibility},
    };
    return manifest;
}

std::unique_ptr<QWidget> FinderToolModule::makeMainView() const
{
    const StudioPageContext context = StudioPageContext::shared();
    return std::make_unique<ToolPage>(staticManifest(),
                                      std::make_unique<FinderCutPasteView>(context, FinderCutPaste::shared()), context);
}

void FinderToolModule::start()
{
    // The hook captures this reference, which names the shared object and not a local copy, so it
    // can still be called after start() has returned.
    FinderCutPaste& service = FinderCutPaste::shared();
    // The permission banner sits below the tools, so it gets the refresh handed to it.
    PermissionBanner::setAccessibilityRefreshHook(PermissionBanner::AccessibilityDependent::fileManagerCutPaste,
                                                  &service, [&service] { service.refreshTapState(); });
    service.startTap();
}
