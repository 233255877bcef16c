/*
 * Registers the cut-and-paste tool: it describes it in a manifest, builds its page and starts its
 * clipboard watch. Page, banner hook and start all use the one shared service, so a change made
 * through one shows in the others.
 */
#include "tools/filemanager/FileManagerToolModule.h"

#include "framework/ToolIDs.h"
#include "services/localization/LocalizationCenter.h"
#include "tools/filemanager/FileManagerCutPaste.h"
#include "tools/filemanager/FileManagerCutPasteView.h"
#include "ui/pages/ToolPage.h"
#include "ui/permissions/PermissionBanner.h"

const ToolManifest& FileManagerToolModule::staticManifest()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const ToolManifest manifest{
        .id = ToolID::fileManagerCutPaste,
        .title = BRIMORA_TEXT("Cut & Paste Files"),
        .summary = BRIMORA_TEXT("Move files with Ctrl+X, then Ctrl+V in the file manager; a cut left for 5 minutes "
                                "becomes a copy."),
        .category = ToolCategory::files,
        .symbol = QStringLiteral("scissors"),
        .keywords = {QStringLiteral("finder"), QStringLiteral("cut"), QStringLiteral("paste"), QStringLiteral("move"),
                     QStringLiteral("cmd+x")},
        .accepts = {},
        .permissions = {Permission::accessibility},
        .themeKey = ToolThemeKey::fileManagerCutPaste,
        .logCategory = lcFileManager,
    };
    return manifest;
}

std::unique_ptr<QWidget> FileManagerToolModule::makeMainView() const
{
    const StudioPageContext context = StudioPageContext::shared();
    return std::make_unique<ToolPage>(staticManifest(),
                                      std::make_unique<FileManagerCutPasteView>(context, FileManagerCutPaste::shared()), context);
}

void FileManagerToolModule::start()
{
    // The hook may hold this reference for good, as the shared service is never deleted.
    FileManagerCutPaste& service = FileManagerCutPaste::shared();
    // The permission banner sits below the tools, so it gets the refresh handed to it.
    PermissionBanner::setAccessibilityRefreshHook(PermissionBanner::AccessibilityDependent::fileManagerCutPaste,
                                                  &service, [&service] { service.refreshTapState(); });
    // Does not connect while the switch is off or the grant is missing; a later refresh, from the
    // hook or the page, then starts the watch.
    service.startTap();
}
