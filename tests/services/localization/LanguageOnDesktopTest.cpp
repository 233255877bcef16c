// Brimora's texts on a real desktop follow the language setting at once, and
// the "system" choice follows the desktop's locale variables.
#include "app/TrayIcon.h"
#include "navigation/AppNavigation.h"
#include "menubar/MenuBarPopoverWindow.h"
#include "ui/controls/StudioButton.h"
#include "services/localization/LocalizationCenter.h"
#include "shell/settings/SettingsWindow.h"

#include "support/RerunInChild.h"
#include "support/TempHome.h"
#include "support/X11Probe.h"

#include <QAction>
#include <QCoreApplication>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace LanguageOnDesktopTestFile {

namespace {

// The tray panel's "Open Window" and "Quit Brimora", the panel opened first.
QStringList panelTexts(TrayIcon& tray)
{
    if (!tray.popover() || !tray.popover()->isVisible())
        tray.togglePopover();
    const MenuBarPanelBody* body = tray.panel() ? tray.panel()->body() : nullptr;
    if (!body)
        return {};
    return {body->header()->openWindowButton()->title(), body->footer()->quitButton()->title()};
}

QString settingsTitleOnScreen(const X11Probe& x11)
{
    for (const quint32 window : x11.viewableClientWindows(QCoreApplication::applicationPid())) {
        const QString title = x11.title(window);
        if (!title.isEmpty())
            return title;
    }
    return {};
}

} // namespace

TEST(LanguageOnDesktop, TrayPanelAndWindowTitlesSwitchLanguageWithoutRestart)
{
    X11Probe x11;
    ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
    LocalizationCenter& center = LocalizationCenter::shared();
    center.setLanguage(AppLanguage::vietnamese);

    TrayIcon tray(AppNavigation::shared());
    SettingsWindow settings;
    settings.show();
    EXPECT_EQ(panelTexts(tray), (QStringList{"Mở cửa sổ", "Thoát Brimora"}));
    EXPECT_TRUE(waitUntil([&] { return settingsTitleOnScreen(x11) == QStringLiteral("Cài đặt"); }))
        << settingsTitleOnScreen(x11);

    center.setLanguage(AppLanguage::english);
    // The panel is built again in the new language while it shows.
    EXPECT_TRUE(waitUntil([&] { return panelTexts(tray) == QStringList{"Open Window", "Quit Brimora"}; }))
        << panelTexts(tray).join(", ").toStdString();
    EXPECT_TRUE(waitUntil([&] { return settingsTitleOnScreen(x11) == QStringLiteral("Settings"); }))
        << settingsTitleOnScreen(x11);
}

TEST(LanguageOnDesktop, SystemChoiceFollowsTheLocaleVariables)
{
    // Each case runs in a child process whose locale variables are set here.
    if (qEnvironmentVariableIsSet("BRIMORA_LANGUAGE_CHILD")) {
        ASSERT_EQ(LocalizationCenter::shared().language(), AppLanguage::system);
        TrayIcon tray(AppNavigation::shared());
        EXPECT_EQ(panelTexts(tray).value(0), qEnvironmentVariable("BRIMORA_EXPECTED_OPEN_TEXT"));
        return;
    }
    struct Case {
        QList<std::pair<QString, QString>> variables;
        const char* openText;
    };
    const Case cases[] = {
        {{{"LANG", "vi_VN.UTF-8"}}, "Mở cửa sổ"},
        {{{"LANG", "en_US.UTF-8"}}, "Open Window"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "vi_VN.UTF-8"}}, "Mở cửa sổ"},
        {{{"LANG", "vi_VN.UTF-8"}, {"LC_ALL", "en_US.UTF-8"}}, "Open Window"},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "vi:en"}}, "Mở cửa sổ"},
    };
    for (const Case& c : cases) {
        TempHome home;
        home.setSetting(QStringLiteral("brimora.language"), QStringLiteral("system"));
        QProcessEnvironment environment = home.environment();
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            environment.remove(QString::fromLatin1(name));
        for (const auto& [name, value] : c.variables)
            environment.insert(name, value);
        environment.insert(QStringLiteral("BRIMORA_LANGUAGE_CHILD"), QStringLiteral("1"));
        environment.insert(QStringLiteral("BRIMORA_EXPECTED_OPEN_TEXT"), QString::fromUtf8(c.openText));
        const ChildRun child = runCurrentTestInChild(environment, {}, 30000);
        EXPECT_TRUE(child.passed()) << c.openText << "\n" << child.shown();
    }
}

} // namespace LanguageOnDesktopTestFile
