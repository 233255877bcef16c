/*
 * Presents the window manager to the tool framework: its description, its page, its shortcut
 * settings and its start. The views and start() all use the one shared WindowManager, so a setting
 * changed on a page acts on the running service.
 */
#include "tools/windows/WindowManagerTool.h"

#include "framework/ToolIDs.h"
#include "services/localization/LocalizationCenter.h"
#include "tools/windows/WindowManager.h"
#include "tools/windows/WindowManagerView.h"
#include "tools/windows/WindowShortcutSettingsView.h"
#include "ui/pages/ToolPage.h"

const ToolManifest& WindowManagerTool::staticManifest()
{
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const ToolManifest manifest{
        .id = ToolID::windowManager,
        .title = BRIMORA_TEXT("Window Manager"),
        .summary = BRIMORA_TEXT("Snap, resize and move the front window with keyboard shortcuts."),
        .category = ToolCategory::windows,
        .symbol = QStringLiteral("rectangle.split.2x2"),
        .keywords = {QStringLiteral("window"), QStringLiteral("snap"), QStringLiteral("rectangle"),
                     QStringLiteral("tile"), QStringLiteral("resize"), QStringLiteral("shortcut")},
        .accepts = {},
        .permissions = {Permission::accessibility},
        .themeKey = ToolThemeKey::windowManager,
        .logCategory = lcWindows,
    };
    return manifest;
}

std::unique_ptr<QWidget> WindowManagerTool::makeMainView() const
{
    // The page takes ownership of the view, while the manager is only referenced and lives on when
    // the page is closed.
    return std::make_unique<ToolPage>(
        staticManifest(),
        std::make_unique<WindowManagerView>(WindowManager::shared(), LocalizationCenter::shared(),
                                            ToolTheme::forKey(staticManifest().themeKey)));
}

// The shortcuts are the only settings shown here, so both methods give the same kind of view, a
// new one per call.
std::unique_ptr<QWidget> WindowManagerTool::makeSettingsView() const { return makeShortcutSettingsView(); }

std::unique_ptr<QWidget> WindowManagerTool::makeShortcutSettingsView() const
{
    return std::make_unique<WindowShortcutSettingsView>(WindowManager::shared(), LocalizationCenter::shared());
}

void WindowManagerTool::start() { WindowManager::shared().start(); }
