// "Open Setup & Permissions Guide" on the Permissions tab, end to end in
// process: the settings window closes and the Studio, opened through the
// navigation, lays the setup guide over itself at its permissions step.
#include "shell/settings/ScriptedPermissionProbe.h"
#include "shell/window/ShellFixture.h"

#include "services/purge/MemoryPurgeCenter.h"
#include "shell/onboarding/OnboardingModalView.h"
#include "shell/settings/PermissionsSettingsTabView.h"
#include "shell/settings/SettingsWindow.h"
#include "shell/window/AppShell.h"
#include "support/TempHome.h"
#include "tools/network/NetworkSpeedMonitorController.h"
#include "ui/controls/StudioButton.h"

#include <QTabWidget>
#include <QTest>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PermissionsSetupGuideInShellTestFile {

namespace {

class PermissionsSetupGuideInShell : public ShellFixture {
protected:
    std::shared_ptr<ScriptedPermissionProbe> probe = ScriptedPermissionProbe::install();

    void TearDown() override
    {
        ShellFixture::TearDown();
        ScriptedPermissionProbe::uninstall();
    }
};

TEST_F(PermissionsSetupGuideInShell, GuideOpensAtThePermissionsStepOverTheStudio)
{
    probe->grantAllBut(Permission::camera);
    lifecycle.setHasCompletedOnboarding(true);
    // The Studio is closed while the user is in the settings window.
    navigation->setMainWindowVisible(false);
    std::unique_ptr<AppShell> studio;
    navigation->setWindowOpener([&] {
        if (!studio)
            studio = std::make_unique<AppShell>(shellContext());
        studio->resize(1000, 700);
        studio->show();
    });

    NetworkSpeedMonitorController networkMonitor({store, l10n, theme, MemoryPurgeCenter::shared()});
    GeneralSettingsServices services{lifecycle, theme, l10n, *engine,
                                     [](QWidget*) { return std::optional<QString>(); }, QuickActionInstaller(home.path()),
                                     networkMonitor};
    SettingsWindow settings(std::move(services));
    settings.permissionsTab()->setNavigation(navigation.get());
    settings.show();
    settings.tabs()->setCurrentWidget(settings.permissionsTab());
    ASSERT_TRUE(waitUntil([&] { return settings.permissionsTab()->isVisible(); }));

    QTest::mouseClick(settings.permissionsTab()->setupGuideButton(), Qt::LeftButton);
    EXPECT_FALSE(settings.isVisible());
    ASSERT_TRUE(studio) << "the Studio was opened";
    ASSERT_TRUE(waitUntil([&] { return studio->onboarding() && studio->onboarding()->isVisible(); }));
    EXPECT_EQ(studio->onboarding()->step(), 1);
}

} // namespace

} // namespace PermissionsSetupGuideInShellTestFile
