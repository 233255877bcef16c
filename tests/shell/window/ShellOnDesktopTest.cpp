// The Studio shell on a private desktop: the real program letting go of its
// content when its window closes, the palette across a short and a long
// absence, and the shortcut against a text field's own key bindings.
#include "ShellFixture.h"

#include "shell/window/AppShell.h"
#include "support/BrimoraProcess.h"
#include "support/TempHome.h"
#include "support/X11Probe.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ShellOnDesktopTestFile {

namespace {

QString hex(quint32 window) { return QStringLiteral("0x%1").arg(window, 0, 16); }

// The program with the stand-in tools, asked to write its shell census
// (BRIMORA_TEST_PROBE) after every change of the Studio's content.
class StudioShellOnDesktop : public ::testing::Test {
protected:
    TempHome home;
    X11Probe x11;
    QString censusFile = home.path() + QStringLiteral("/census.json");
    QByteArray savedBinary = qgetenv("BRIMORA_BINARY");

    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        const QByteArray tools = qgetenv("BRIMORA_TEST_TOOLS_BINARY");
        ASSERT_FALSE(tools.isEmpty()) << "BRIMORA_TEST_TOOLS_BINARY is not set";
        qputenv("BRIMORA_BINARY", tools);
        qputenv("BRIMORA_TEST_PROBE", QFile::encodeName(censusFile));
        home.setSetting(QStringLiteral("brimora.onboardingCompleted.v1"), QStringLiteral("true"));
    }
    void TearDown() override
    {
        qputenv("BRIMORA_BINARY", savedBinary);
        qunsetenv("BRIMORA_TEST_PROBE");
    }

    QJsonObject census() const
    {
        QFile file(censusFile);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    bool censusShows(const std::function<bool(const QJsonObject&)>& holds, int timeoutMs = 10000) const
    {
        return waitUntil([&] { return holds(census()); }, timeoutMs);
    }
    quint32 studioWindow(const BrimoraProcess& app) const
    {
        quint32 window = 0;
        waitUntil([&] {
            const auto shown = x11.viewableClientWindows(app.pid());
            window = shown.isEmpty() ? 0 : shown.first();
            return window != 0;
        });
        return window;
    }
    bool close(quint32 window) const
    {
        return BrimoraProcess::runProgram(home, QStringLiteral("wmctrl"), {"-i", "-c", hex(window)}).exitCode == 0;
    }
    // A second launch without arguments shows the running Studio.
    bool showAgain() const { return BrimoraProcess::runToEnd(home, {}).exitCode == 0; }
};

TEST_F(StudioShellOnDesktop, AClosedStudioHoldsNoPageAfterTwoSecondsAndBuildsAFreshOneWhenShown)
{
    BrimoraProcess app(home);
    app.start({QStringLiteral("--tool"), QStringLiteral("images.convert")});
    ASSERT_TRUE(censusShows([](const QJsonObject& c) {
        return c[QStringLiteral("shown")].toBool() && c[QStringLiteral("toolPages")].toInt() == 1
            && c[QStringLiteral("identity")].toString() == QStringLiteral("images.convert-0");
    }));
    const int builds = census()[QStringLiteral("pageBuilds")].toInt();
    EXPECT_EQ(census()[QStringLiteral("sidebars")].toInt(), 1);

    ASSERT_TRUE(close(studioWindow(app)));
    ASSERT_TRUE(censusShows([](const QJsonObject& c) { return !c[QStringLiteral("shown")].toBool(); }));
    // Two seconds after the window went away nothing of its content is left.
    EXPECT_TRUE(censusShows(
        [](const QJsonObject& c) {
            return !c[QStringLiteral("content")].toBool() && c[QStringLiteral("sidebars")].toInt() == 0
                && c[QStringLiteral("toolPages")].toInt() == 0;
        },
        2000));

    ASSERT_TRUE(showAgain());
    EXPECT_TRUE(censusShows([builds](const QJsonObject& c) {
        return c[QStringLiteral("shown")].toBool() && c[QStringLiteral("sidebars")].toInt() == 1
            && c[QStringLiteral("toolPages")].toInt() == 1 && c[QStringLiteral("pageBuilds")].toInt() > builds
            && c[QStringLiteral("identity")].toString() == QStringLiteral("images.convert-0");
    }));
}

TEST_F(StudioShellOnDesktop, ThePaletteOutlivesAShortAbsenceButNotALongOne)
{
    BrimoraProcess app(home);
    app.start();
    const quint32 studio = studioWindow(app);
    ASSERT_NE(studio, 0u);
    ASSERT_TRUE(censusShows([](const QJsonObject& c) { return c[QStringLiteral("content")].toBool(); }));
    // Ctrl+K typed on the keyboard (XTest) into the focused Studio.
    const auto openPalette = [&] {
        return BrimoraProcess::runProgram(home, QStringLiteral("xdotool"),
                                          {"windowactivate", "--sync", QString::number(studioWindow(app)), "key",
                                           "ctrl+k"})
                   .exitCode
            == 0
            && censusShows([](const QJsonObject& c) { return c[QStringLiteral("palettes")].toInt() == 1; });
    };
    ASSERT_TRUE(openPalette());

    // Closed and shown again within a second: still open. On a busy machine
    // staging the absence can take longer than that; such a round proves
    // nothing and is tried again.
    QElapsedTimer away;
    bool staged = false;
    for (int attempt = 0; attempt < 4 && !staged; ++attempt) {
        if (census()[QStringLiteral("palettes")].toInt() != 1) {
            ASSERT_TRUE(openPalette());
        }
        const int builds = census()[QStringLiteral("pageBuilds")].toInt();
        away.start();
        ASSERT_TRUE(close(studioWindow(app)));
        ASSERT_TRUE(censusShows([](const QJsonObject& c) { return !c[QStringLiteral("shown")].toBool(); }));
        ASSERT_TRUE(showAgain());
        ASSERT_TRUE(censusShows([](const QJsonObject& c) { return c[QStringLiteral("shown")].toBool(); }));
        if (away.elapsed() >= 1000)
            continue;
        staged = true;
        EXPECT_EQ(census()[QStringLiteral("palettes")].toInt(), 1);
        EXPECT_EQ(census()[QStringLiteral("pageBuilds")].toInt(), builds) << "the content was built anew";
    }
    ASSERT_TRUE(staged) << "no short absence could be staged within a second";

    // Closed for two seconds: shown again with the palette closed.
    away.restart();
    ASSERT_TRUE(close(studioWindow(app)));
    ASSERT_TRUE(censusShows([](const QJsonObject& c) { return !c[QStringLiteral("content")].toBool(); }));
    ASSERT_TRUE(waitUntil([&] { return away.elapsed() >= 2000; }, 3000));
    ASSERT_TRUE(showAgain());
    ASSERT_TRUE(censusShows([](const QJsonObject& c) {
        return c[QStringLiteral("shown")].toBool() && c[QStringLiteral("content")].toBool();
    }));
    EXPECT_EQ(census()[QStringLiteral("palettes")].toInt(), 0);
}

// In process, on the desktop's own key bindings, where a text field takes
// Ctrl+K as "delete to the end of the line".
class StudioShellKeys : public ShellFixture {};

TEST_F(StudioShellKeys, CtrlKReachesThePaletteFromATextFieldThatHasTheFocus)
{
    QLineEdit* field = nullptr;
    recordScreen->onMake = [&field](QWidget& page) {
        field = new QLineEdit(QStringLiteral("keep this"), &page);
        (new QVBoxLayout(&page))->addWidget(field);
    };
    AppShell shell(shellContext());
    navigation->consumeInitialFiles(recordScreen->manifest().id);
    shell.resize(1120, 700);
    shell.show();
    shell.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shell));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->setCursorPosition(0);

    QTest::keyClick(field, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(shell.showCommandPalette());
    EXPECT_EQ(field->text(), QStringLiteral("keep this"));
    // Again, now with the palette's own search field focused.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() != field; }, 2000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(shell.showCommandPalette());
}

} // namespace

} // namespace ShellOnDesktopTestFile
