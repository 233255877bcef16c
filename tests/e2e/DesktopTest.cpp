// The real brimora program on a private desktop (scripts/with-display): its
// tray icon, its Studio window, second launches and links from other programs.
#include "support/BrimoraProcess.h"
#include "support/Fixtures.h"
#include "support/TempHome.h"
#include "support/X11Probe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QThread>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <ctime>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DesktopTestFile {

namespace {

class Desktop : public ::testing::Test {
protected:
    TempHome home;
    X11Probe x11;

    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        ASSERT_FALSE(BrimoraProcess::binary().isEmpty()) << "BRIMORA_BINARY is not set";
    }
    void startInTray()
    {
        home.setSetting(QStringLiteral("brimora.onboardingCompleted.v1"), QStringLiteral("true"));
        home.setSetting(QStringLiteral("brimora.startMinimizedToMenuBar"), QStringLiteral("true"));
    }
    // Starts Brimora minimised to the tray; true once its tray icon is up.
    bool startInTrayAndWait(BrimoraProcess& app, const QStringList& arguments = {})
    {
        startInTray();
        app.start(arguments);
        return trayIconShown(app);
    }
    bool trayIconShown(const BrimoraProcess& app) const
    {
        return waitUntil([&] { return x11.trayIconEmbedded(app.pid()); });
    }
    bool studioShown(const BrimoraProcess& app) const
    {
        return waitUntil([&] { return !x11.viewableClientWindows(app.pid()).isEmpty(); });
    }
    bool studioHidden(const BrimoraProcess& app) const
    {
        return waitUntil([&] { return x11.viewableClientWindows(app.pid()).isEmpty(); });
    }
    // True when, for the whole span, no window of the process is on screen.
    bool staysHidden(const BrimoraProcess& app, int spanMs) const
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < spanMs) {
            if (!x11.viewableClientWindows(app.pid()).isEmpty())
                return false;
            QThread::msleep(20);
        }
        return true;
    }
    QString queueFolder() const { return home.dataHome() + QStringLiteral("/Brimora/QuickActionQueue"); }
    QString writeRequest(const QString& name, const QStringList& paths) const
    {
        QByteArray content;
        for (const QString& p : paths)
            content += p.toUtf8() + '\0';
        return home.writeFile(QStringLiteral("data/Brimora/QuickActionQueue/") + name, content);
    }
};

QString hex(quint32 window) { return QStringLiteral("0x%1").arg(window, 0, 16); }

} // namespace

using StudioWindowOnDesktop = Desktop;

TEST_F(StudioWindowOnDesktop, TrayIconStudioWindowCloseAndReopen)
{
    home.setSetting(QStringLiteral("brimora.onboardingCompleted.v1"), QStringLiteral("true"));
    BrimoraProcess app(home);
    app.start();
    ASSERT_TRUE(trayIconShown(app));
    ASSERT_TRUE(studioShown(app));
    const quint32 studio = x11.viewableClientWindows(app.pid()).first();
    EXPECT_EQ(x11.title(studio), QStringLiteral("Brimora"));
    EXPECT_EQ(x11.size(studio), QSize(1120, 700));
    EXPECT_FALSE(x11.netWmState(studio).contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")));

    // A close request from the window manager hides the Studio; Brimora stays in the tray.
    ASSERT_EQ(BrimoraProcess::runProgram(home, QStringLiteral("wmctrl"), {"-i", "-c", hex(studio)}).exitCode, 0);
    ASSERT_TRUE(studioHidden(app));
    EXPECT_TRUE(app.isRunning());
    EXPECT_TRUE(x11.trayIconEmbedded(app.pid()));

    // A second launch with no arguments brings it back and ends.
    const auto second = BrimoraProcess::runToEnd(home, {});
    EXPECT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0);
    ASSERT_TRUE(studioShown(app));
    EXPECT_EQ(x11.size(x11.viewableClientWindows(app.pid()).first()), QSize(1120, 700));
}

// The tray panel of the shipped program, opened by a click on its icon: each
// button closes it. The accessibility bus lists no popup windows (Qt leaves
// them out of the application's children), so the buttons are clicked where
// the panel lays them out: "Open Window" at the header's right end, Settings
// second in the footer, "Quit Brimora" at the footer's right end.
TEST_F(StudioWindowOnDesktop, TrayPanelOpensTheStudioAndSettingsAndQuits)
{
    // The network speed item, on by default, would be a second icon of the process.
    home.setSetting(QStringLiteral("brimora.networkSpeed.enabled"), QStringLiteral("false"));
    BrimoraProcess app(home);
    ASSERT_TRUE(startInTrayAndWait(app));
    const QList<quint32> icons = x11.trayIconWindows(app.pid());
    ASSERT_EQ(icons.size(), 1);
    const auto iconAt = x11.rootPosition(icons.first());
    ASSERT_TRUE(iconAt);
    const QSize iconSize = x11.size(icons.first());
    const QPoint iconCentre = *iconAt + QPoint(iconSize.width() / 2, iconSize.height() / 2);

    const auto clickAt = [&](const QPoint& p) {
        return BrimoraProcess::runProgram(home, QStringLiteral("xdotool"),
                                          {"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"})
                   .exitCode
            == 0;
    };
    // The panel: the process's wide top-level window outside the window manager's list.
    const auto panel = [&]() -> std::optional<QRect> {
        for (const quint32 window : x11.viewableUnmanagedWindows(app.pid())) {
            const QSize size = x11.size(window);
            if (size.width() >= 400 && size.height() >= 150)
                return QRect(*x11.rootPosition(window), size);
        }
        return std::nullopt;
    };
    const auto openPanel = [&] {
        EXPECT_TRUE(clickAt(iconCentre));
        std::optional<QRect> shown;
        EXPECT_TRUE(waitUntil([&] { return (shown = panel()).has_value(); })) << "no panel after the click";
        return shown.value_or(QRect());
    };
    constexpr int inset = 27;

    QRect at = openPanel();
    ASSERT_FALSE(at.isEmpty());
    ASSERT_TRUE(clickAt(QPoint(at.right() - 50, at.top() + inset)));
    ASSERT_TRUE(studioShown(app));
    EXPECT_EQ(x11.title(x11.viewableClientWindows(app.pid()).first()), QStringLiteral("Brimora"));
    EXPECT_TRUE(waitUntil([&] { return !panel(); }));

    at = openPanel();
    ASSERT_FALSE(at.isEmpty());
    ASSERT_TRUE(clickAt(QPoint(at.left() + 77, at.bottom() - inset)));
    EXPECT_TRUE(waitUntil([&] {
        for (const quint32 window : x11.viewableClientWindows(app.pid()))
            if (x11.title(window) == QStringLiteral("Settings"))
                return true;
        return false;
    }));
    EXPECT_TRUE(waitUntil([&] { return !panel(); }));

    at = openPanel();
    ASSERT_FALSE(at.isEmpty());
    ASSERT_TRUE(clickAt(QPoint(at.right() - 50, at.bottom() - inset)));
    EXPECT_EQ(app.waitForExit(), 0) << "quits at once, asking nothing";
}

TEST_F(StudioWindowOnDesktop, HiddenDockIconKeepsTheStudioOutOfTheTaskbar)
{
    home.setSetting(QStringLiteral("brimora.onboardingCompleted.v1"), QStringLiteral("true"));
    home.setSetting(QStringLiteral("brimora.hideDockIcon"), QStringLiteral("true"));
    BrimoraProcess app(home);
    app.start();
    ASSERT_TRUE(studioShown(app));
    const quint32 studio = x11.viewableClientWindows(app.pid()).first();
    EXPECT_TRUE(waitUntil([&] { return x11.netWmState(studio).contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")); }));
}

TEST_F(StudioWindowOnDesktop, FirstRunOpensTheStudioEvenWhenStartingMinimised)
{
    home.setSetting(QStringLiteral("brimora.startMinimizedToMenuBar"), QStringLiteral("true"));
    BrimoraProcess app(home);
    app.start();
    EXPECT_TRUE(studioShown(app));
}

using MinimisedStart = Desktop;

TEST_F(MinimisedStart, NoWindowWithinThreeSecondsAfterTheTrayIcon)
{
    BrimoraProcess app(home);
    ASSERT_TRUE(startInTrayAndWait(app));
    EXPECT_TRUE(staysHidden(app, 3000));
    EXPECT_TRUE(app.isRunning());
}

TEST_F(MinimisedStart, AFileOnTheCommandLineShowsTheStudio)
{
    startInTray();
    const QString png = Fixtures::png(home.path());
    BrimoraProcess app(home);
    app.start({png});
    EXPECT_TRUE(studioShown(app));
}

// What the process has mapped, one path per line.
QString mappedFiles(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(maps.readAll()) : QString();
}

#ifdef BRIMORA_LAZY_LIBRARIES
// Idle in the tray, none of the heavy libraries is loaded; the first PDF opened loads the PDF reader.
TEST_F(MinimisedStart, TheHeavyLibrariesLoadOnTheirFirstUse)
{
    BrimoraProcess app(home);
    ASSERT_TRUE(startInTrayAndWait(app));
    ASSERT_TRUE(staysHidden(app, 1500));
    const QString idle = mappedFiles(app.pid());
    ASSERT_TRUE(idle.contains(QStringLiteral("libQt6Core"))) << "maps unreadable";
    for (const char* library : {"libpoppler", "libqpdf", "libtesseract", "liblept", "libopencv", "libavcodec",
                                "libavformat", "libavfilter", "libswscale", "libexiv2", "libheif", "libZXing",
                                "libsodium", "libpulse", "libpocketsphinx", "libsphinxbase", "libtiff", "libwebp",
                                "libgif", "libzip"})
        EXPECT_FALSE(idle.contains(QLatin1String(library))) << library << " is mapped while idle";

    const QString pdf = Fixtures::pdf(home.path());
    EXPECT_EQ(BrimoraProcess::runToEnd(home, {QStringLiteral("--tool"), QStringLiteral("files.pdf-studio"), pdf})
                  .exitCode,
              0);
    EXPECT_TRUE(studioShown(app));
    EXPECT_TRUE(waitUntil([&] {
        const QString maps = mappedFiles(app.pid());
        return maps.contains(QStringLiteral("libpoppler-qt6"));
    }));
    EXPECT_TRUE(app.isRunning());
}
#endif

using HandOver = Desktop;

TEST_F(HandOver, AToolRequestFromAnotherShellShowsTheRunningStudio)
{
    BrimoraProcess app(home);
    ASSERT_TRUE(startInTrayAndWait(app));
    const auto second = BrimoraProcess::runToEnd(home, {"--tool", "images.convert"});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(studioShown(app));
    EXPECT_TRUE(app.isRunning());
}

TEST_F(HandOver, RelativePathsAreResolvedWhereTheSecondLaunchRuns)
{
    BrimoraProcess app(home);
    ASSERT_TRUE(startInTrayAndWait(app));
    // The picture exists only under the second launch's directory, not the first's.
    const QString elsewhere = Fixtures::folder(home.path(), QStringLiteral("elsewhere"));
    Fixtures::png(elsewhere, QStringLiteral("pic.png"));
    const auto second = BrimoraProcess::runToEnd(home, {"pic.png"}, elsewhere);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(studioShown(app));
}

TEST_F(HandOver, DeepLinkThroughXdgOpenReadsAndRemovesTheRequest)
{
    startInTray();
    // Install the desktop entry for this home, with "brimora" on the PATH.
    const QString bin = Fixtures::folder(home.path(), QStringLiteral("bin"));
    ASSERT_TRUE(QFile::link(BrimoraProcess::binary(), bin + QStringLiteral("/brimora")));
    QFile entry(qEnvironmentVariable("BRIMORA_SOURCE_DIR") + QStringLiteral("/packaging/brimora.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    home.writeFile(QStringLiteral("data/applications/brimora.desktop"), entry.readAll());
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    ASSERT_EQ(BrimoraProcess::runProgram(home, QStringLiteral("xdg-mime"),
                                         {"default", "brimora.desktop", "x-scheme-handler/brimora"}, env).exitCode, 0);

    BrimoraProcess app(home);
    app.start();
    ASSERT_TRUE(trayIconShown(app));
    const QString request = writeRequest(QStringLiteral("qa.test01"), {Fixtures::png(home.path())});
    const auto opened = BrimoraProcess::runProgram(home, QStringLiteral("xdg-open"),
                                                   {"brimora://route?manifest=qa.test01"}, env);
    EXPECT_EQ(opened.exitCode, 0) << opened.stderrText.toStdString();
    EXPECT_TRUE(studioShown(app));
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(request); }));
}

TEST_F(HandOver, ALinkNamingNoRegisteredToolIsRejected)
{
    BrimoraProcess app(home);
    ASSERT_TRUE(startInTrayAndWait(app));
    const QString kept = writeRequest(QStringLiteral("qa.keep"), {Fixtures::png(home.path())});
    const QString probe = writeRequest(QStringLiteral("qa.probe"), {home.path() + QStringLiteral("/missing.png")});
    EXPECT_EQ(BrimoraProcess::runToEnd(home, {"brimora://route?tool=images.nothing&manifest=qa.keep"}).exitCode, 0);
    // Hand-overs are handled in order: once the probe is read, the link before it was too.
    EXPECT_EQ(BrimoraProcess::runToEnd(home, {"brimora://route?manifest=qa.probe"}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return !QFileInfo::exists(probe); }));
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_TRUE(x11.viewableClientWindows(app.pid()).isEmpty());
}

TEST_F(HandOver, AHandOverTooLargeToSendFailsAtOnceAndTheRunningBrimoraStaysUsable)
{
    BrimoraProcess app(home);
    ASSERT_TRUE(startInTrayAndWait(app));
    QStringList paths;
    for (int i = 0; i < 25000; ++i)
        paths << QStringLiteral("/home/someone/Pictures/trip/photo-%1.png").arg(i, 6, 10, QLatin1Char('0'));
    QElapsedTimer clock;
    clock.start();
    const auto refused = BrimoraProcess::runToEnd(home, paths);
    // The old way retried for 10 s before giving up.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.stderrText.contains("too much to hand over")) << refused.stderrText.toStdString();
    EXPECT_TRUE(app.isRunning());
    EXPECT_EQ(BrimoraProcess::runToEnd(home, {"--tool", "images.convert"}).exitCode, 0);
    EXPECT_TRUE(studioShown(app));
}

TEST_F(HandOver, WithoutARuntimeFolderAndWithTheTmpFolderTakenTheSecondLaunchStillHandsOver)
{
    // Another user's folder must be faked, so this needs root; both launches then run as
    // a user of their own.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users";
    const uid_t uid = 64999;
    const uid_t other = 65534;
    const QString taken = QStringLiteral("/tmp/brimora-%1").arg(uid);
    QDir(taken).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(taken));
    ASSERT_EQ(::chown(QFile::encodeName(taken).constData(), other, other), 0);
    const QString program = home.path() + QStringLiteral("/brimora");
    ASSERT_TRUE(QFile::copy(BrimoraProcess::binary(), program));
    ASSERT_EQ(BrimoraProcess::runProgram(home, QStringLiteral("chown"),
                                         {"-R", QStringLiteral("%1:%1").arg(uid), home.path()}).exitCode, 0);

    QProcessEnvironment env = home.environment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    const QStringList asUser{QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(uid),
                             QStringLiteral("--clear-groups"), QStringLiteral("--"), program};
    QProcess first;
    first.setProcessEnvironment(env);
    first.setWorkingDirectory(home.path());
    first.setStandardOutputFile(QProcess::nullDevice());
    first.start(QStringLiteral("setpriv"), asUser);
    ASSERT_TRUE(first.waitForStarted(5000));
    const QString socket = home.path() + QStringLiteral("/cache/Brimora/runtime/brimora-instance.socket");
    EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(socket); }, 20000)) << first.readAllStandardError().toStdString();

    QProcess second;
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(home.path());
    second.start(QStringLiteral("setpriv"), asUser + QStringList{QStringLiteral("--tool"), QStringLiteral("images.convert")});
    EXPECT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(QFileInfo(home.path() + QStringLiteral("/cache/Brimora/runtime")).permissions().toInt() & 0x0077, 0);

    first.terminate();
    if (!first.waitForFinished(5000))
        first.kill();
    first.waitForFinished(2000);
    QDir(taken).removeRecursively();
}

using DataFolder = Desktop;

TEST_F(DataFolder, TheOlderProductsHistoryIsCopiedOnce)
{
    startInTray();
    // A readable record: the job engine loads the copy at launch and sets aside what it cannot read.
    const QByteArray history = "[{\"id\":\"5A0F3C1E-2B4D-4E6F-8A9B-0C1D2E3F4A5B\",\"title\":\"old\","
                               "\"toolID\":\"images.convert\",\"createdAt\":\"2026-01-02T03:04:05Z\","
                               "\"state\":{\"completed\":{}},\"outputs\":[],\"failures\":[]}]";
    home.writeFile(QStringLiteral("data/Velmarin/job_history.json"), history);
    const QString copy = home.dataHome() + QStringLiteral("/Brimora/job_history.json");
    {
        BrimoraProcess app(home);
        app.start();
        ASSERT_TRUE(trayIconShown(app));
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), history);
        EXPECT_TRUE(QFileInfo::exists(home.dataHome() + QStringLiteral("/Velmarin/job_history.json")));
    }
    ASSERT_TRUE(QFile::remove(copy));
    BrimoraProcess again(home);
    again.start();
    ASSERT_TRUE(trayIconShown(again));
    EXPECT_FALSE(QFileInfo::exists(copy));
}

TEST_F(DataFolder, DropsLeftFromAnEarlierRunAreClearedAtLaunch)
{
    // No drop of an earlier run is still on its way anywhere: the shelf starts
    // with an empty staging folder, however recent the leftovers.
    const QString staging = home.runtimeDir() + QStringLiteral("/Brimora-Drops");
    const QString stale = home.writeFile(QStringLiteral("runtime/Brimora-Drops/0A1B2C3D/old.png"), "x");
    const QString recent = home.writeFile(QStringLiteral("runtime/Brimora-Drops/4E5F6A7B/new.png"), "y");
    const timespec then{::time(nullptr) - 1000, 0};
    const timespec times[2] = {then, then};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(staging + QStringLiteral("/0A1B2C3D")).constData(), times, 0), 0);
    // As the program makes it: private to us.
    ASSERT_EQ(::chmod(QFile::encodeName(staging).constData(), 0700), 0);
    BrimoraProcess app(home);
    ASSERT_TRUE(startInTrayAndWait(app));
    // Each drop's folder goes after its files: waited for as a whole.
    const QString staleFolder = staging + QStringLiteral("/0A1B2C3D");
    const QString recentFolder = staging + QStringLiteral("/4E5F6A7B");
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(staleFolder) && !QFileInfo::exists(recentFolder); }))
        << "left: " << QFileInfo::exists(stale) << " " << QFileInfo::exists(recent) << " "
        << QFileInfo::exists(staleFolder) << " " << QFileInfo::exists(recentFolder);
}

} // namespace DesktopTestFile
