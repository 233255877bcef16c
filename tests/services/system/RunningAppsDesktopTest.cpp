/*
 * Runs the provider against a live X11 desktop, with real windows, the machine's own /proc, a
 * window manager and a tray. A test starts a program, waits with appears() until the workspace
 * reports its pid under the expected policy, then scans and looks for that pid among the
 * candidates. The waiting is needed because windows, focus and process ends come from other
 * processes at their own pace. Desktop entries written by the tests tie window classes to names
 * and identifiers.
 */
#include "services/system/ProcessTelemetryProvider.h"
#include "services/system/RunningAppsPolicy.h"
#include "platform/linux/ProcessStat.h"
#include "platform/x11/X11Workspace.h"
#include "menubar/FixtureProcess.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>

#include <unistd.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace RunningAppsDesktopTestFile {

namespace {

using Candidates = std::vector<ProcessTelemetryProvider::Candidate>;
// Set before main() runs, which works because applicationPid() is static and needs no application
// object.
const qint32 ownPID = qint32(QCoreApplication::applicationPid());

// The pid of the program of that name started for this display (other
// private desktops may run on the machine at the same time).
qint32 pidOfProgram(const QString& name)
{
    // The whole variable is compared with the NUL-separated entries of environ, so "DISPLAY=:1"
    // does not match a process on ":10".
    const QByteArray display = "DISPLAY=" + qgetenv("DISPLAY");
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile comm(QStringLiteral("/proc/") + entry + QStringLiteral("/comm"));
        // Folders without a comm file are passed over here. The kernel cuts comm to 15 characters,
        // so a longer program name would never match.
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name.toUtf8())
            continue;
        QFile environment(QStringLiteral("/proc/") + entry + QStringLiteral("/environ"));
        if (environment.open(QIODevice::ReadOnly) && environment.readAll().split('\0').contains(display))
            return entry.toInt();
    }
    // No process has pid 0, so callers check for a result above it.
    return 0;
}

// The pointer leads into the given list and is valid only as long as that list lives; null means
// the pid is not a candidate.
const ProcessTelemetryProvider::Candidate* find(const Candidates& candidates, qint32 pid)
{
    for (const auto& candidate : candidates)
        if (candidate.pid == pid)
            return &candidate;
    return nullptr;
}

class RunningAppsOnDesktop : public ::testing::Test {
protected:
    std::unique_ptr<X11Workspace> workspace = X11Workspace::create();
    ProcessTableScratchBuffer buffer;

    // A fatal failure here keeps the test body from running, so the tests can use workspace
    // without checking it for null.
    void SetUp() override { ASSERT_TRUE(workspace); }

    Candidates scan(ProcessTelemetryProvider& provider, bool includeBackground)
    {
        QCoreApplication::processEvents();
        return provider.scanCandidates(includeBackground, ownPID, RunningAppsPolicy::mainBundleIdentifier(),
                                       std::nullopt, false).candidates;
    }
    // Waits for the policy as well as the pid, so that a test does not go on while the app is
    // still classed differently.
    bool appears(qint32 pid, int policy)
    {
        return waitUntil([&] {
            const auto app = workspace->runningApplication(pid);
            return app && app->activationPolicyRaw == policy;
        });
    }
};

TEST_F(RunningAppsOnDesktop, ListsAWindowByItsDesktopEntryAndFollowsTheFrontWindow)
{
    // StartupWMClass equals the class given to the fixture window, which links the two. The
    // expected identifier is the file name without ".desktop", and the expected name is the plain
    // Name, not the Vietnamese one.
    const QString entry = writeFile(applicationsFolder() + QStringLiteral("/fixture-editor.desktop"),
                                    "[Desktop Entry]\nType=Application\nName=Fixture Editor\nName[vi]=Trình sửa mẫu\n"
                                    "Exec=brimora_fixture_window --class FixtureEditor\nStartupWMClass=FixtureEditor\n");
    // A window of our own makes this process a regular app for the workspace, so its absence from
    // the candidates must come from the rule about our own pid. It also serves as the other front
    // window further down.
    QWidget own;
    own.resize(300, 200);
    own.show();
    ASSERT_TRUE(appears(ownPID, WorkspaceApplication::regular));
    FixtureWindow editor({QStringLiteral("--class"), QStringLiteral("FixtureEditor")});
    ASSERT_FALSE(editor.window().isEmpty());
    ASSERT_TRUE(appears(editor.pid(), WorkspaceApplication::regular));

    ProcessTelemetryProvider provider(*workspace, buffer, {}, false);
    const Candidates candidates = scan(provider, true);
    const auto* listed = find(candidates, editor.pid());
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->name, QStringLiteral("Fixture Editor"));
    EXPECT_EQ(listed->bundleIdentifier, QStringLiteral("fixture-editor"));
    EXPECT_EQ(listed->bundleURL, QUrl::fromLocalFile(entry));
    EXPECT_FALSE(listed->isBackground);

    // The window manager and the tray hold the desktop's roles; neither they nor we are listed.
    const qint32 openbox = pidOfProgram(QStringLiteral("openbox"));
    const qint32 trayer = pidOfProgram(QStringLiteral("trayer"));
    ASSERT_GT(openbox, 0);
    ASSERT_GT(trayer, 0);
    // An exact match: no other process may be credited with a role, or it would vanish from the
    // list.
    EXPECT_EQ(workspace->desktopComponentPIDs(), (QSet<qint32>{openbox, trayer}));
    for (qint32 pid : {openbox, trayer, ownPID})
        EXPECT_FALSE(find(candidates, pid)) << pid;

    // Whichever window is in front names the frontmost candidate.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(own.winId())}), 0);
    ASSERT_TRUE(waitUntil([&] { return workspace->frontmostApplicationPID() == ownPID; }));
    ASSERT_TRUE(find(scan(provider, true), editor.pid()));
    // The temporary list lives until the end of this statement, so the pointer may be read here
    // but not kept.
    EXPECT_FALSE(find(scan(provider, true), editor.pid())->isFrontmost);
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), editor.window()}), 0);
    EXPECT_TRUE(waitUntil([&] {
        const Candidates now = scan(provider, true);
        // The list has a name so that it outlives the pointer into it.
        const auto* candidate = find(now, editor.pid());
        return candidate && candidate->isFrontmost;
    }));
}

// The first end's receiver asks the workspace again after a second window has
// gone, so the workspace reads that change while it is still telling the first.
TEST_F(RunningAppsOnDesktop, AReceiverThatAsksAgainHearsEachEndOnce)
{
    // Held in optionals so that each program can be ended at a chosen moment with reset().
    std::optional<FixtureWindow> first(std::in_place, QStringList{QStringLiteral("--class"), QStringLiteral("FirstToGo")});
    std::optional<FixtureWindow> second(std::in_place, QStringList{QStringLiteral("--class"), QStringLiteral("SecondToGo")});
    ASSERT_FALSE(first->window().isEmpty());
    ASSERT_FALSE(second->window().isEmpty());
    const qint32 firstPID = first->pid();
    const qint32 secondPID = second->pid();
    // The fixture gives the window id in decimal while xprop prints hex: 4194305 becomes 400001
    // and is looked for as 0x400001.
    const QString secondWindow = QString::number(second->window().toUInt(), 16);
    ASSERT_TRUE(appears(firstPID, WorkspaceApplication::regular));
    ASSERT_TRUE(appears(secondPID, WorkspaceApplication::regular));

    const auto listed = [](const QString& hexWindow) {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
        xprop.waitForFinished(5000);
        // The word boundaries keep 0x40000 from matching inside 0x400001.
        return QString::fromLatin1(xprop.readAll()).contains(QRegularExpression(QStringLiteral("\\b0x%1\\b").arg(hexWindow)));
    };
    QList<qint32> ended;
    // Sender and receiver are the same object, so the lambda runs directly inside the signal,
    // while the workspace is still working through its change.
    QObject::connect(workspace.get(), &Workspace::applicationDidTerminate, workspace.get(), [&](qint32 pid) {
        ended.append(pid);
        // Only the first program's end goes on from here, and only while the second still runs, so
        // the nested call happens once.
        if (pid != firstPID || !second)
            return;
        second.reset();
        // The second window must have left the window manager's list first, or the nested question
        // would find no change to report.
        EXPECT_TRUE(waitUntil([&] { return !listed(secondWindow); }));
        workspace->runningApplications();
    });
    first.reset();
    EXPECT_TRUE(waitUntil([&] {
        workspace->runningApplications();
        return ended.contains(secondPID);
    }));
    // Leaves time for a repeated signal to arrive; a third entry would end the wait early and fail
    // the test.
    EXPECT_FALSE(waitUntil([&] { return ended.size() > 2; }, 500));
    EXPECT_EQ(ended, (QList<qint32>{firstPID, secondPID}));
}

TEST_F(RunningAppsOnDesktop, AWindowNamingAnotherProcessDoesNotMakeItAnApplication)
{
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("300")});
    ASSERT_TRUE(sleeper.waitForStarted());
    // An ordinary process without a window; the fixture's window below claims this pid as its own.
    const qint32 victim = qint32(sleeper.processId());
    FixtureWindow liar({QStringLiteral("--class"), QStringLiteral("Liar"), QStringLiteral("--claim-pid"),
                        QString::number(victim)});
    // The window is credited to the process that really owns it, whatever pid it claims.
    ASSERT_TRUE(appears(liar.pid(), WorkspaceApplication::regular));

    ProcessTelemetryProvider provider(*workspace, buffer, {}, false);
    const Candidates candidates = scan(provider, true);
    EXPECT_TRUE(find(candidates, liar.pid()));
    EXPECT_FALSE(find(candidates, victim));
    // The workspace itself must not know the pid, so the provider has no false entry to filter
    // out.
    EXPECT_FALSE(workspace->runningApplication(victim));
    sleeper.kill();
    sleeper.waitForFinished();
}

TEST_F(RunningAppsOnDesktop, ASkipTaskbarWindowIsABackgroundAppUnlessTheDesktopAutostartsIt)
{
    const QByteArray entry = "[Desktop Entry]\nType=Application\nName=Fixture Agent\nExec=fixture-agent\n"
                             "StartupWMClass=FixtureAgent\n";
    writeFile(applicationsFolder() + QStringLiteral("/fixture-agent.desktop"), entry);
    QTemporaryDir configDirs;
    const QByteArray savedConfigDirs = qgetenv("XDG_CONFIG_DIRS");
    // Points the system autostart lookup at an empty folder, so the machine's own entries play no
    // part and the agent first counts as an ordinary background app.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(configDirs.path()));

    FixtureWindow agent({QStringLiteral("--class"), QStringLiteral("FixtureAgent"), QStringLiteral("--skip-taskbar")});
    ASSERT_TRUE(appears(agent.pid(), WorkspaceApplication::accessory));
    ProcessTelemetryProvider provider(*workspace, buffer, {}, false);
    EXPECT_FALSE(find(scan(provider, false), agent.pid()));
    const Candidates withBackground = scan(provider, true);
    const auto* listed = find(withBackground, agent.pid());
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->isBackground);
    EXPECT_EQ(listed->name, QStringLiteral("Fixture Agent"));

    writeFile(configDirs.filePath(QStringLiteral("autostart/fixture-agent.desktop")), entry);
    // Same provider and same window; only the autostart file is new. The entry therefore has to
    // take effect at the next scan, without a restart.
    EXPECT_FALSE(find(scan(provider, true), agent.pid()));
    // The environment belongs to the whole process, and later tests in the same run would see the
    // changed value.
    qputenv("XDG_CONFIG_DIRS", savedConfigDirs);
}

// Brimora started from a terminal was once ended through it by Quit All.
TEST_F(RunningAppsOnDesktop, TheProgramsBrimoraRunsInAreSparedLikeBrimoraItself)
{
    QProcess terminal;
    terminal.start(QStringLiteral("xterm"), {QStringLiteral("-e"), QStringLiteral("sleep"), QStringLiteral("600")});
    ASSERT_TRUE(terminal.waitForStarted(10000));
    const qint32 pid = qint32(terminal.processId());
    ASSERT_TRUE(appears(pid, WorkspaceApplication::regular));
    // What runs in the terminal stands for a Brimora started there.
    qint32 inside = 0;
    // The terminal starts its command at its own pace, so this searches /proc until some process
    // names the terminal as its parent.
    ASSERT_TRUE(waitUntil([&] {
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
        for (const QString& entry : entries)
            if (const auto stat = ProcessStats::read(QStringLiteral("/proc"), entry.toInt()); stat && stat->ppid == pid)
                inside = entry.toInt();
        return inside > 0;
    }));

    ProcessTelemetryProvider provider(*workspace, buffer, {}, false);
    // Only the pid taken as our own differs between the two scans, so a different result can come
    // from nothing else.
    const auto scanFor = [&](qint32 own) {
        return provider.scanCandidates(false, own, RunningAppsPolicy::mainBundleIdentifier(), std::nullopt, true)
            .candidates;
    };
    EXPECT_TRUE(find(scanFor(ownPID), pid)) << "another program's terminal is an application like any";
    // With the child as our own pid, the terminal is its parent and must be left out.
    EXPECT_FALSE(find(scanFor(inside), pid));
    terminal.kill();
    terminal.waitForFinished(10000);
}

TEST_F(RunningAppsOnDesktop, AnAppOfAnotherLocalUserIsListedWhileItRuns)
{
    // Needs rights and tools that many machines lack, so the test is skipped there and does not
    // fail.
    if (!canStartXclockAsNobody())
        GTEST_SKIP() << "starting a process as another user needs root, setpriv and xclock";
    QProcess xclock;
    startXclockAsNobody(xclock);
    if (!xclock.waitForStarted(10000))
        GTEST_SKIP() << "setpriv did not start";
    // setpriv replaces itself with the program it starts, so this is also the pid of the clock
    // that owns the window.
    const qint32 pid = qint32(xclock.processId());
    if (!appears(pid, WorkspaceApplication::regular)) {
        // Skipping leaves the test at once, so the process is ended and collected first.
        xclock.kill();
        xclock.waitForFinished();
        GTEST_SKIP() << "xclock showed no window as nobody: " << xclock.readAllStandardError().toStdString();
    }

    ProcessTelemetryProvider provider(*workspace, buffer, {}, false);
    const auto running = provider.scanCandidates(false, ownPID, RunningAppsPolicy::mainBundleIdentifier(), std::nullopt, false);
    ASSERT_TRUE(running.table);
    EXPECT_FALSE(running.table->identityByPID.contains(pid)); // not our user's process
    const auto* listed = find(running.candidates, pid);
    ASSERT_TRUE(listed);
    // Listed as not ours, so no one takes Quit All's sparing it for a fault.
    EXPECT_TRUE(listed->isAnotherUsers);
    EXPECT_TRUE(listed->isSystemProtected);
    EXPECT_TRUE(provider.crossUIDApps().contains(pid));
    // The flag has to hold for the clock and for no other candidate.
    for (const auto& candidate : running.candidates)
        EXPECT_EQ(candidate.isAnotherUsers, candidate.pid == pid) << candidate.name.toStdString();

    xclock.kill();
    // Once the process has been collected, the very next scan must drop it; there is no second
    // wait to hide a delay.
    ASSERT_TRUE(xclock.waitForFinished(10000));
    EXPECT_FALSE(find(scan(provider, false), pid));
    EXPECT_FALSE(provider.crossUIDApps().contains(pid));
}

} // namespace

} // namespace RunningAppsDesktopTestFile
