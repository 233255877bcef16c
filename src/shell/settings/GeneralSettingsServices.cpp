/*
 * Gathers the application's shared setting owners into the one bundle the General tab works with,
 * and supplies the folder dialog used by its output card.
 */
#include "shell/settings/GeneralSettingsServices.h"

#include "navigation/AppLifecyclePreferences.h"
#include "framework/jobs/JobEngine.h"
#include "monitors/BatteryMonitorController.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/ThemeManager.h"
#include "tools/network/NetworkSpeedMonitorController.h"

#include <QFileDialog>

// The values follow the struct's declaration order. The two drop shelf pointers are left out and
// stay null, which makes the tab fall back to the shared ones.
GeneralSettingsServices GeneralSettingsServices::shared()
{
    return {AppLifecyclePreferences::shared(), ThemeManager::shared(), LocalizationCenter::shared(),
            JobEngine::shared(),
            [](QWidget* parent) {
                // Looked up when the dialog opens, so the title follows the current language.
                return chooseFolderWithDialog(parent, LocalizationCenter::shared().localized(
                                                          QStringLiteral("Choose Output Folder")));
            },
            QuickActionInstaller(), NetworkSpeedMonitorController::shared(), &BatteryMonitorController::shared()};
}

std::optional<QString> GeneralSettingsServices::chooseFolderWithDialog(QWidget* parent, const QString& title)
{
    const QString folder = QFileDialog::getExistingDirectory(parent, title, QString(), QFileDialog::ShowDirsOnly);
    // Qt reports a cancelled dialog as an empty string.
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}
