// The real program's first launch on a private desktop: the setup guide opens
// at its first step, a click beside it changes nothing, and Escape completes
// it for good. What the Studio shows is read the way a screen reader reads it.
#include "shell/home/AccessibilityProbe.h"

#include "support/BrimoraProcess.h"
#include "support/TempHome.h"
#include "support/X11Probe.h"

#include <QSettings>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace OnboardingOnDesktopTestFile {

namespace {

QString hex(quint32 window) { return QStringLiteral("0x%1").arg(window, 0, 16); }

class OnboardingOnDesktop : public ::testing::Test {
protected:
    TempHome home;
    X11Probe x11;

    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }
    void TearDown() override { qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"); }

    static bool showing(const AccessibilityProbe::Node& tree, const QString& role, const QString& name)
    {
        return !AccessibilityProbe::find(tree, [&](const AccessibilityProbe::Node& n) {
                    return n.showing && n.role == role && n.name == name;
                }).isEmpty();
    }
    bool guideShowing(const AccessibilityProbe& a11y, qint64 pid) const
    {
        const auto tree = a11y.tree(pid);
        return tree && showing(*tree, QStringLiteral("push button"), QStringLiteral("Skip"));
    }
    bool completedInSettings() const
    {
        return QSettings(home.settingsFile(), QSettings::IniFormat)
            .value(QStringLiteral("brimora.onboardingCompleted.v1"))
            .toBool();
    }
    bool xdotool(const QStringList& arguments) const
    {
        return BrimoraProcess::runProgram(home, QStringLiteral("xdotool"), arguments).exitCode == 0;
    }
};

} // namespace

TEST_F(OnboardingOnDesktop, AFirstLaunchOpensTheGuideAtWelcomeAndEscapeCompletesIt)
{
    ASSERT_FALSE(completedInSettings());
    BrimoraProcess app(home);
    app.start();
    AccessibilityProbe a11y;
    ASSERT_TRUE(a11y.connected());

    ASSERT_TRUE(waitUntil([&] {
        const auto tree = a11y.tree(app.pid());
        return tree && showing(*tree, QStringLiteral("label"), QStringLiteral("Welcome to Brimora Studio"))
            && showing(*tree, QStringLiteral("push button"), QStringLiteral("Skip"));
    }, 20000)) << "no guide at its Welcome step";

    quint32 studio = 0;
    ASSERT_TRUE(waitUntil([&] {
        const auto shown = x11.viewableClientWindows(app.pid());
        studio = shown.isEmpty() ? 0 : shown.first();
        return studio != 0;
    }));
    // Beside the panel, over the dimmed sidebar: a first-run guide stays.
    ASSERT_TRUE(xdotool({"mousemove", "--window", hex(studio), "20", "350", "click", "1"}));
    EXPECT_TRUE(holdsFor(1500, [&] { return guideShowing(a11y, app.pid()); }));
    EXPECT_FALSE(completedInSettings());

    ASSERT_TRUE(xdotool({"windowactivate", "--sync", hex(studio), "key", "Escape"}));
    EXPECT_TRUE(waitUntil([&] { return completedInSettings(); }, 10000));
    EXPECT_TRUE(waitUntil([&] { return !guideShowing(a11y, app.pid()); }, 10000));
}

} // namespace OnboardingOnDesktopTestFile
