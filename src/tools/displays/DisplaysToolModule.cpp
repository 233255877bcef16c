/*
 * Registers the Displays tool with the framework: a fixed manifest, two view factories and a start
 * hook. Both views and the hook work on the one shared DisplayManager, so the page, the shortcut
 * card and the launch code see the same displays.
 */
#include "tools/displays/DisplaysToolModule.h"

#include "framework/ToolIDs.h"
#include "services/localization/LocalizationCenter.h"
#include "tools/displays/DisplayManager.h"
#include "tools/displays/DisplayShortcutSettingsView.h"
#include "tools/displays/DisplaysToolView.h"
#include "ui/pages/ToolPage.h"

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const ToolManifest& DisplaysToolModule::staticManifest()
{
    // X11 has no per-output scaling, so the summary makes no claim of sharper text.
    static const ToolManifest manifest{
        .id = ToolID::displays,
        .title = BRIMORA_TEXT("Displays"),
        .summary = BRIMORA_TEXT("External display brightness, volume & soft power controls."),
        .category = ToolCategory::screen,
        .symbol = QStringLiteral("display.2"),
        .keywords = {QStringLiteral("display"), QStringLiteral("monitor"), QStringLiteral("external"),
                     QStringLiteral("hidpi"), QStringLiteral("retina"), QStringLiteral("ddc"),
                     QStringLiteral("brightness"), QStringLiteral("volume"), QStringLiteral("resolution")},
        .accepts = {},
        .permissions = {},
        .themeKey = ToolThemeKey::displays,
        .logCategory = lcDisplays,
    };
    return manifest;
}

std::unique_ptr<QWidget> DisplaysToolModule::makeMainView() const
{
    // The page frame and the view inside it read the same manifest, which keeps their theme key in
    // step. The caller owns the result, and a further call builds a separate page on the same
    // manager.
    return std::make_unique<ToolPage>(staticManifest(),
                                      std::make_unique<DisplaysToolView>(DisplayManager::shared(),
                                                                         LocalizationCenter::shared(),
                                                                         ToolTheme::forKey(staticManifest().themeKey)));
}

std::unique_ptr<QWidget> DisplaysToolModule::makeShortcutSettingsView() const
{
    return std::make_unique<DisplayShortcutSettingsView>(DisplayManager::shared(), LocalizationCenter::shared());
}

// The page calls the same start again when it is shown, so this is not the only caller.
void DisplaysToolModule::start() { DisplayManager::shared().start(); }
