/*
 * Collects the process-wide subsystems into the one struct that the panel's sections draw on, and
 * works out tile sizes from the font size and scale. The size functions keep no state, so equal
 * input gives equal sizes.
 */
#include "menubar/panel/MenuBarModuleServices.h"

#include "navigation/AppLifecyclePreferences.h"
#include "menubar/MenuBarPanelConstants.h"
#include "recording/session/RecordingSessionStore.h"
#include "screenshot/capture/AllInOneCaptureHUDController.h"
#include "screenshot/capture/CaptureHistoryWindowController.h"
#include "capture/DesktopIconHider.h"
#include "screenshot/capture/PinnedScreenshotManager.h"
#include "screenshot/capture/ScreenshotShortcutController.h"
#include "tools/clipboard/ClipboardManager.h"
#include "tools/dropshelf/ScreenDropShelfController.h"
#include "tools/network/NetworkSpeedMonitorController.h"
#include "tools/utilities/ColorPickerController.h"
#include "tools/utilities/KeepAwakeController.h"
#include "tools/utilities/QRCodeController.h"
#include "tools/utilities/QuickScratchpadController.h"

#include <algorithm>
#include "tools/dropshelf/DropShelfSettings.h"

#include <cmath>

MenuBarModuleServices MenuBarModuleServices::shared()
{
    // The values are matched to the fields by position, so this list must keep the order of the
    // declaration. A field added at the end without an entry here would silently stay null.
    return {&RecordingSessionStore::shared(),
            &PinnedScreenshotManager::shared(),
            &KeepAwakeController::shared(),
            &ColorPickerController::shared(),
            &QuickScratchpadController::shared(),
            &QRCodeController::shared(),
            &ScreenshotShortcutController::shared(),
            &AllInOneCaptureHUDController::shared(),
            &CaptureHistoryWindowController::shared(),
            &ClipboardManager::shared(),
            &NetworkSpeedMonitorController::shared(),
            &AppLifecyclePreferences::shared(),
            &DesktopIconHider::shared(),
            &ScreenDropShelfController::shared(),
            &DropShelfSettings::shared()};
}

QSize menuBarQuickActionTileSize(AppFontSize size, double studioFontScale)
{
    const int width = menuBarPanelMetrics(size).halfRowCellWidth;
    // Rounded up to whole pixels. A scale of 1 gives exactly 53, 1.1 gives 54.9 and so 55, and 0.9
    // gives 51.1, which the minimum lifts to 53.
    const int height = int(std::ceil(std::max(19 * studioFontScale + 34, 53.0)));
    return {width, height};
}

MenuBarUtilityTileMetrics menuBarUtilityTileMetrics(double scale)
{
    // std::lround takes halves away from zero: 47.5 is 48.
    return {std::max(int(std::lround(scale * 38)), 36), std::max(int(std::lround(scale * 30)), 28)};
}
