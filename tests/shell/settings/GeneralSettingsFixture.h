#pragma once

#include "framework/jobs/JobEngineFixture.h"

#include "navigation/AppLifecyclePreferences.h"
#include "monitors/BatteryMonitorController.h"
#include "services/system/FakePowerSupplies.h"
#include "platform/LoginItem.h"
#include "shell/settings/GeneralSettingsTab.h"
#include "support/ViewServices.h"
#include "tools/dropshelf/DropShelfSettings.h"
#include "tools/network/NetworkSpeedMonitorController.h"
#include "ui/toast/StudioToastController.h"

#include <QStringList>

#include <memory>
#include <optional>

class StudioChipButton;
class GeneralChipGroup;

// The General tab over services of the test's own: a job engine in a test home,
// the theme and language in a throw-away settings file, a login item in the
// home's autostart folder, the installer writing into the home. The folder
// chooser answers with `chosenFolder` and counts how often it was asked.
class GeneralSettingsFixture : public JobEngineFixture, protected ViewServices {
protected:
    std::unique_ptr<AppLifecyclePreferences> lifecycle;
    std::unique_ptr<DropShelfSettings> shelfSettings;
    std::unique_ptr<NetworkSpeedMonitorController> networkMonitor;
    // None unless a test makes one over `powerSupplies`.
    FakePowerSupplies powerSupplies;
    std::unique_ptr<BatteryDataProvider> batteryProvider;
    std::unique_ptr<StudioToastController> toasts;
    std::unique_ptr<BatteryMonitorController> batteryMonitor;
    // None: the shared drop shelf.
    ScreenDropShelfController* dropShelf = nullptr;
    std::unique_ptr<GeneralSettingsTab> tab;
    std::optional<QString> chosenFolder;
    int chooserCalls = 0;

    void SetUp() override;
    void TearDown() override;

    QString autostartFolder() const { return home.configHome() + QStringLiteral("/autostart"); }
    // The tab built afresh, as the window does when it opens.
    void openTab(QuickActionInstaller installer = QuickActionInstaller());
    void makeBatteryMonitor();

    static QStringList selectedChips(const GeneralChipGroup* group);
    static StudioChipButton* chip(const GeneralChipGroup* group, const QString& englishLabel);
};
