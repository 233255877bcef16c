#pragma once

class AppLifecyclePreferences;
class BatteryMonitorController;
class BugReportManager;
class ClipboardManager;
class ColorPickerController;
class FreeUpSpaceStore;
class QuickScratchpadController;
class QRCodeController;
class KeepAwakeController;
class AppNavigation;
class LocalizationCenter;
class NetworkSpeedMonitorController;
class RunningAppsManager;
class ScreenDropShelfController;
class ScreenshotShortcutController;
class ThemeManager;
class ToolRegistry;

// What the palette lists and what its rows act on. The Studio uses the shared
// instances; tests hand in their own.
struct CommandPaletteServices {
    AppNavigation& navigation;
    ThemeManager& themeManager;
    LocalizationCenter& l10n;
    AppLifecyclePreferences& lifecycle;
    ScreenshotShortcutController& screenshotShortcuts;
    const ToolRegistry& registry;
    NetworkSpeedMonitorController& networkMonitor;
    RunningAppsManager& runningApps;
    BatteryMonitorController& batteryMonitor;
    // Null: the shared one.
    KeepAwakeController* keepAwake = nullptr;
    ColorPickerController* colorPicker = nullptr;
    ClipboardManager* clipboard = nullptr;
    QuickScratchpadController* scratchpad = nullptr;
    QRCodeController* qrCode = nullptr;
    BugReportManager* bugReporter = nullptr;
    ScreenDropShelfController* dropShelf = nullptr;
    FreeUpSpaceStore* freeUpSpace = nullptr;

    KeepAwakeController& keepAwakeController() const;
    ColorPickerController& colorPickerController() const;
    // The given one, else the shared one; ...IfAny makes nothing.
    ClipboardManager& clipboardManager() const;
    ClipboardManager* clipboardManagerIfAny() const;
    QuickScratchpadController& scratchpadController() const;
    QRCodeController& qrCodeController() const;
    BugReportManager& bugReportManager() const;
    ScreenDropShelfController& dropShelfController() const;
    FreeUpSpaceStore& freeUpSpaceStore() const;

    static CommandPaletteServices shared();
};
