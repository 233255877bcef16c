// The real program: a file on the command line opens in the Studio page, the
// full-screen hot key brings the screen into it while it shows, a capture
// outlives the closed window as a spill file until Brimora quits, and Copy &
// Close copies, hides the Studio and leaves the next launch empty. What the
// page shows is read, and its buttons pressed, the way a screen reader does.
#include "shell/home/ProgramOnDesktopFixture.h"
#include "support/BrimoraProcess.h"
#include "support/TempHome.h"
#include "support/X11Probe.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioProgramDesktopTestFile {

namespace {

QString hex(quint32 window) { return QStringLiteral("0x%1").arg(window, 0, 16); }

class StudioProgramOnDesktop : public ProgramOnDesktopFixture {
protected:

    // Whether every text shows in the program's windows.
    bool shows(const BrimoraProcess& app, const QStringList& texts) const
    {
        const auto tree = a11y.tree(app.pid());
        if (!tree)
            return false;
        return std::all_of(texts.begin(), texts.end(), [&](const QString& text) {
            return !AccessibilityProbe::find(*tree, [&](const AccessibilityProbe::Node& n) {
                        return n.showing && n.name == text;
                    }).isEmpty();
        });
    }
    // The showing node with that name, from a fresh read of the program's tree.
    std::optional<AccessibilityProbe::Node> node(const BrimoraProcess& app, const QString& name) const
    {
        const auto tree = a11y.tree(app.pid());
        if (!tree)
            return std::nullopt;
        const auto found = AccessibilityProbe::find(*tree, [&](const AccessibilityProbe::Node& n) {
            return n.showing && n.name == name;
        });
        return found.isEmpty() ? std::nullopt : std::optional(*found.first());
    }
    // The name of the first showing node whose name starts with prefix.
    QString nameStarting(const BrimoraProcess& app, const QString& prefix) const
    {
        const auto tree = a11y.tree(app.pid());
        if (!tree)
            return {};
        const auto found = AccessibilityProbe::find(*tree, [&](const AccessibilityProbe::Node& n) {
            return n.showing && n.name.startsWith(prefix);
        });
        return found.isEmpty() ? QString() : found.first()->name;
    }
    QStringList spillFiles() const
    {
        return QDir(home.runtimeDir()).entryList({QStringLiteral("brimora-ss-spill-*.png")}, QDir::Files);
    }
};

} // namespace

TEST_F(StudioProgramOnDesktop, AFileOnTheCommandLineShowsInThePageWithItsStatusLine)
{
    QImage shot(2000, 1000, QImage::Format_RGB32);
    shot.fill(QColor(240, 200, 20));
    QPainter(&shot).fillRect(QRect(500, 250, 1000, 500), QColor(30, 160, 90));
    const QString file = home.path() + QStringLiteral("/shot-2000x1000.png");
    ASSERT_TRUE(shot.save(file));

    BrimoraProcess app(home);
    app.start({QStringLiteral("--tool"), QStringLiteral("images.screenshot"), file});
    EXPECT_TRUE(waitUntil([&] {
        return shows(app, {QStringLiteral("Loaded shot-2000x1000.png (2000×1000)"), QStringLiteral("0 annotations")});
    }, 30000)) << "the page never showed the file";
}

TEST_F(StudioProgramOnDesktop, TheFullScreenKeyLoadsTheScreenAndTheImageOutlivesTheClosedWindowUntilQuit)
{
    const QStringList loaded = {QStringLiteral("Loaded 1920×1080 (1920×1080)"), QStringLiteral("0 annotations")};
    BrimoraProcess app(home);
    app.start({QStringLiteral("--tool"), QStringLiteral("images.screenshot")});
    const QString prompt = QStringLiteral("Capture above, paste clipboard, or drop an image to edit / OCR / redact");
    ASSERT_TRUE(waitUntil([&] { return shows(app, {prompt}); }, 30000)) << "the empty page never showed";
    const QList<quint32> windows = x11.viewableClientWindows(app.pid());
    ASSERT_EQ(windows.size(), 1);

    // The hot key is grabbed once the program runs; until then a press is lost.
    ASSERT_TRUE(waitUntil([&] {
        BrimoraProcess::runProgram(home, QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("super+shift+3")});
        return waitUntil([&] { return shows(app, loaded); }, 3000);
    }, 30000)) << "the capture never reached the page";

    ASSERT_EQ(BrimoraProcess::runProgram(home, QStringLiteral("wmctrl"), {"-i", "-c", hex(windows.first())}).exitCode, 0);
    EXPECT_TRUE(waitUntil([&] { return spillFiles().size() == 1; }, 20000)) << "no spill after the window closed";

    // A second launch shows the window again: the page has the image, not the empty state.
    const auto second = BrimoraProcess::runToEnd(home, {});
    EXPECT_TRUE(second.finished);
    EXPECT_TRUE(waitUntil([&] { return shows(app, loaded); }, 20000));

    ::kill(pid_t(app.pid()), SIGTERM);
    EXPECT_TRUE(waitUntil([&] { return !app.isRunning(); }, 20000));
    EXPECT_TRUE(spillFiles().isEmpty()) << spillFiles().join(QLatin1Char(' ')).toStdString();
}

TEST_F(StudioProgramOnDesktop, CopyAndCloseCopiesHidesTheStudioToastsAndLeavesTheNextLaunchEmpty)
{
    QImage shot(1200, 800, QImage::Format_RGB32);
    shot.fill(QColor(30, 120, 200));
    const QString file = home.path() + QStringLiteral("/shot.png");
    ASSERT_TRUE(shot.save(file));

    BrimoraProcess app(home);
    app.start({QStringLiteral("--tool"), QStringLiteral("images.screenshot"), file});
    const QString copyAndClose = QStringLiteral("Copy & Close (Ctrl+Enter)");
    ASSERT_TRUE(waitUntil([&] { return node(app, copyAndClose).has_value(); }, 30000)) << "the editor never showed";
    QString finalLine;
    ASSERT_TRUE(waitUntil([&] { return !(finalLine = nameStarting(app, QStringLiteral("Final: "))).isEmpty(); }, 10000));
    static const QRegularExpression numbers(QStringLiteral("Final: (\\d+) × (\\d+) px"));
    const auto match = numbers.match(finalLine);
    ASSERT_TRUE(match.hasMatch()) << finalLine.toStdString();
    const QSize final(match.captured(1).toInt(), match.captured(2).toInt());
    const QList<quint32> studio = x11.viewableClientWindows(app.pid());
    ASSERT_EQ(studio.size(), 1);

    ASSERT_TRUE(a11y.press(*node(app, copyAndClose)));
    EXPECT_TRUE(waitUntil([&] { return !x11.isViewable(studio.first()); }, 10000)) << "the Studio window stayed";
    // The toast's texts are the unit test's; here its panel maps while the Studio is gone.
    EXPECT_TRUE(waitUntil([&] {
        const QList<quint32> shown = x11.viewableClientWindows(app.pid());
        return std::any_of(shown.begin(), shown.end(), [&](quint32 w) { return w != studio.first(); });
    }, 10000)) << "no toast";
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                          QStringLiteral("image/png"), QStringLiteral("-o")});
    ASSERT_TRUE(xclip.waitForFinished(15000));
    EXPECT_EQ(xclip.exitCode(), 0) << "nothing on the clipboard";
    EXPECT_EQ(QImage::fromData(xclip.readAllStandardOutput(), "PNG").size(), final);

    // The next launch brings the window back with the empty page.
    EXPECT_TRUE(BrimoraProcess::runToEnd(home, {}).finished);
    const QString prompt = QStringLiteral("Capture above, paste clipboard, or drop an image to edit / OCR / redact");
    EXPECT_TRUE(waitUntil([&] { return node(app, prompt).has_value(); }, 20000));
    EXPECT_FALSE(node(app, copyAndClose).has_value());
}

} // namespace StudioProgramDesktopTestFile
