/*
 * Gathers the objects the palette works on and picks, for each optional one, between the pointer
 * handed in and the shared instance. The ready-made set leaves the optional pointers null, so
 * those shared instances are asked for only when an accessor runs. An accessor tests its pointer
 * at every call and stores nothing. The struct owns none of these objects, so whatever is handed
 * in must outlive it and its copies.
 */
#include "shell/palette/CommandPaletteServices.h"

#include "navigation/AppLifecyclePreferences.h"
#include "navigation/AppNavigation.h"
#include "navigation/ToolRegistry.h"
#include "monitors/BatteryMonitorController.h"
#include "monitors/RunningAppsManager.h"
#include "screenshot/capture/ScreenshotShortcutController.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/ThemeManager.h"
#include "tools/clipboard/ClipboardManager.h"
#include "tools/disk/store/FreeUpSpaceStore.h"
#include "tools/dropshelf/ScreenDropShelfController.h"
#include "tools/network/NetworkSpeedMonitorController.h"
#include "tools/utilities/ColorPickerController.h"
#include "tools/utilities/QuickScratchpadController.h"
#include "tools/utilities/QRCodeController.h"
#include "support/bugreport/BugReportManager.h"
#include "tools/utilities/KeepAwakeController.h"

CommandPaletteServices CommandPaletteServices::shared()
{
    // The values are matched to the members by position, so this order must follow the
    // declaration. The pointers after the nine references are left out and take their null
    // defaults.
    return {AppNavigation::shared(),        ThemeManager::shared(),
            LocalizationCenter::shared(),   AppLifecyclePreferences::shared(),
            ScreenshotShortcutController::shared(), ToolRegistry::shared(),
            NetworkSpeedMonitorController::shared(), RunningAppsManager::shared(),
            BatteryMonitorController::shared()};
}

KeepAwakeController& CommandPaletteServices::keepAwakeController() const
{
    return keepAwake ? *keepAwake : KeepAwakeController::shared();
}

ColorPickerController& CommandPaletteServices::colorPickerController() const
{
    return colorPicker ? *colorPicker : ColorPickerController::shared();
}

ClipboardManager& CommandPaletteServices::clipboardManager() const
{
    return clipboard ? *clipboard : ClipboardManager::shared();
}

ClipboardManager* CommandPaletteServices::clipboardManagerIfAny() const
{
    // Unlike clipboardManager() this can return null, so callers must test the result. It suits
    // code that only wants to look at a clipboard manager that already exists.
    return clipboard ? clipboard : ClipboardManager::sharedIfMade();
}

QuickScratchpadController& CommandPaletteServices::scratchpadController() const
{
    return scratchpad ? *scratchpad : QuickScratchpadController::shared();
}

QRCodeController& CommandPaletteServices::qrCodeController() const
{
    return qrCode ? *qrCode : QRCodeController::shared();
}

BugReportManager& CommandPaletteServices::bugReportManager() const
{
    return bugReporter ? *bugReporter : BugReportManager::shared();
}

ScreenDropShelfController& CommandPaletteServices::dropShelfController() const
{
    return dropShelf ? *dropShelf : ScreenDropShelfController::shared();
}

FreeUpSpaceStore& CommandPaletteServices::freeUpSpaceStore() const
{
    return freeUpSpace ? *freeUpSpace : FreeUpSpaceStore::shared();
}
