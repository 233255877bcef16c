#pragma once

#include "shell/entry/QuickActionInstaller.h"

#include <QString>

#include <functional>
#include <optional>

class AppLifecyclePreferences;
class BatteryMonitorController;
class JobEngine;
class LocalizationCenter;
class NetworkSpeedMonitorController;
class QWidget;
class ThemeManager;

// What the General tab reads and writes: the owners of its settings, the folder
// chooser and the quick-action installer. The window passes the shared ones;
// tests pass their own.
class ScreenDropShelfController;
class DropShelfSettings;

struct GeneralSettingsServices {
    // Asks for a folder; nothing when the user cancels.
    using FolderChooser = std::function<std::optional<QString>(QWidget* parent)>;

    AppLifecyclePreferences& lifecycle;
    ThemeManager& theme;
    LocalizationCenter& l10n;
    JobEngine& engine;
    FolderChooser chooseFolder;
    QuickActionInstaller installer;
    NetworkSpeedMonitorController& networkMonitor;
    // None, or a machine without a battery: no battery card.
    BatteryMonitorController* batteryMonitor = nullptr;
    // None: the shared drop shelf.
    ScreenDropShelfController* dropShelf = nullptr;
    // None: the shared drop shelf settings.
    DropShelfSettings* shelfSettings = nullptr;

    static GeneralSettingsServices shared();
    // A modal folder dialog: folders only.
    static std::optional<QString> chooseFolderWithDialog(QWidget* parent, const QString& title);
};
