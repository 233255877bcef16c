#pragma once

#include "services/theme/Appearance.h"

#include <QSize>

class AllInOneCaptureHUDController;
class AppLifecyclePreferences;
class CaptureHistoryWindowController;
class ClipboardManager;
class ColorPickerController;
class DesktopIconHider;
class DropShelfSettings;
class KeepAwakeController;
class NetworkSpeedMonitorController;
class PinnedScreenshotManager;
class QRCodeController;
class QuickScratchpadController;
class RecordingSessionStore;
class ScreenDropShelfController;
class ScreenshotShortcutController;

// The subsystems the panel's banners, tiles and toggles show and drive. A
// section whose service is missing is left out, so tests of one section need
// not bring up the others.
struct MenuBarModuleServices {
    RecordingSessionStore* recording = nullptr;
    PinnedScreenshotManager* pins = nullptr;
    KeepAwakeController* keepAwake = nullptr;
    ColorPickerController* colorPicker = nullptr;
    QuickScratchpadController* scratchpad = nullptr;
    QRCodeController* qrCode = nullptr;
    ScreenshotShortcutController* screenshots = nullptr;
    AllInOneCaptureHUDController* allInOne = nullptr;
    CaptureHistoryWindowController* captureHistory = nullptr;
    ClipboardManager* clipboard = nullptr;
    NetworkSpeedMonitorController* networkMonitor = nullptr;
    AppLifecyclePreferences* lifecycle = nullptr;
    DesktopIconHider* desktopHider = nullptr;
    ScreenDropShelfController* dropShelf = nullptr;
    // None: the shared drop shelf settings.
    DropShelfSettings* shelfSettings = nullptr;

    // All of them the process-wide ones.
    static MenuBarModuleServices shared();
};

// A quick-action tile: half the panel's inner row, and 19 × scale + 34 high,
// never below 53.
QSize menuBarQuickActionTileSize(AppFontSize size, double studioFontScale);

// A utility tile's height and its menu chevron's width at a font scale.
struct MenuBarUtilityTileMetrics {
    int height = 38;
    int chevronWidth = 30;
    friend bool operator==(const MenuBarUtilityTileMetrics&, const MenuBarUtilityTileMetrics&) = default;
};
MenuBarUtilityTileMetrics menuBarUtilityTileMetrics(double scale);
