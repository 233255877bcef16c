/*
 * Drives the telemetry provider with a made-up /proc folder, an in-memory workspace and two
 * hand-moved clocks, so ages and intervals are exact. The proc tree feeds the table buffer, and
 * the provider joins that table with what the workspace reports. Workspace signals reach the
 * provider through the event queue, so events must be processed before a scan can take them into
 * account. The tests compare the returned pids with the provider's own records: classifications,
 * pending pids, apps of other users and the time of the last full sync.
 */
#include "services/system/ProcessTelemetryProvider.h"
#include "services/system/RunningAppsPolicy.h"
#include "platform/Workspace.h"
#include "services/purge/PurgeLevel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ProcessTelemetryTestFile {

namespace {

// Seconds since the epoch. Start times are written as unsigned ticks after this moment, so a time
// passed to FakeProcTree::add() must not lie before it, or the count would wrap.
constexpr qint64 bootTime = 1'700'000'000;

// A /proc folder of our own: the boot time and one stat file per process.
class FakeProcTree {
public:
    FakeProcTree()
    {
        QFile stat(dir_.filePath(QStringLiteral("stat")));
        stat.open(QIODevice::WriteOnly);
        stat.write("cpu  1 2 3 4\nbtime " + QByteArray::number(bootTime) + "\nprocesses 10\n");
    }
    QString root() const { return dir_.path(); }

    // A process started at the given wall-clock second (plus a quarter second).
    void add(qint32 pid, qint64 startedAt, qint32 ppid = 1)
    {
        const long ticks = 100; // USER_HZ on Linux
        // A start 9,400 s after boot gives 9400 * 100 + 25 = 940025 ticks; the 25 ticks are the
        // quarter second.
        const quint64 startTicks = quint64(startedAt - bootTime) * ticks + ticks / 4;
        QDir(root()).mkpath(QString::number(pid));
        QFile stat(dir_.filePath(QString::number(pid) + QStringLiteral("/stat")));
        // Truncating lets a second add() of the same pid replace the process, which is how a test
        // reuses a pid. The start ticks must stay the 22nd field of the line, where Linux puts
        // them.
        stat.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // A name with a space and a ")" shows that fields are read after the last ")".
        stat.write(QByteArray::number(pid) + " (odd) name) S " + QByteArray::number(ppid)
                   + " 1 1 0 -1 4194304 0 0 0 0 0 0 0 0 20 0 1 0 " + QByteArray::number(startTicks)
                   + " 1000 10 18446744073709551615\n");
    }
    void remove(qint32 pid) { QDir(dir_.filePath(QString::number(pid))).removeRecursively(); }

private:
    QTemporaryDir dir_;
};

// Answers from its public fields and records the calls, so a test can tell one full listing
// (listCalls) from single questions (lookups).
class FakeWorkspace final : public Workspace {
public:
    QList<WorkspaceApplication> apps;
    std::optional<qint32> frontmost;
    QSet<qint32> roles;
    int listCalls = 0;
    QList<qint32> lookups;

    QList<WorkspaceApplication> runningApplications() override
    {
        ++listCalls;
        return apps;
    }
    std::optional<WorkspaceApplication> runningApplication(qint32 pid) override
    {
        // Recorded before the search, so a lookup that finds nothing counts too.
        lookups.append(pid);
        for (const auto& app : apps)
            if (app.pid == pid)
                return app;
        return std::nullopt;
    }
    std::optional<qint32> frontmostApplicationPID() override { return frontmost; }
    QSet<qint32> desktopComponentPIDs() override { return roles; }

    // Sends no signal and does not look for duplicates; for a pid added twice,
    // runningApplication() returns the first entry.
    void add(qint32 pid, const QString& name, int policy = WorkspaceApplication::regular)
    {
        WorkspaceApplication app;
        app.pid = pid;
        app.localizedName = name;
        app.bundleIdentifier = name.toLower();
        app.bundleURL = QUrl::fromLocalFile(QStringLiteral("/usr/share/applications/") + name.toLower() + QStringLiteral(".desktop"));
        app.activationPolicyRaw = policy;
        apps.append(app);
    }
    // Only the signal is sent and apps stays as it is, so a test can announce a pid the workspace
    // does not know.
    void launch(qint32 pid) { Q_EMIT applicationDidLaunch(pid); }
    void comeToFront(qint32 pid) { Q_EMIT applicationDidActivate(pid); }
};

constexpr qint32 ownPID = 99;
constexpr qint64 wallStart = bootTime + 10'000;

class ProcessTelemetryTest : public ::testing::Test {
protected:
    // The order of these members matters: buffer and provider are built from proc, workspace and
    // the clocks, so they must come after them, and they are destroyed before them.
    FakeProcTree proc;
    FakeWorkspace workspace;
    qint64 wallNow = wallStart;
    double mediaNow = 500.0;
    ProcessTableScratchBuffer buffer{proc.root(), [this] { return wallNow; }};
    ProcessTelemetryProvider provider{workspace, buffer, [this] { return mediaNow; }, true};

    void SetUp() override
    {
        proc.add(1, bootTime + 1, 0);
        proc.add(ownPID, wallStart - 600);
    }

    // With force the provider makes a full sync at once, which gives a test a known starting
    // point.
    std::vector<ProcessTelemetryProvider::Candidate> scan(bool includeBackground = false, bool force = false)
    {
        QCoreApplication::processEvents(); // notices are queued
        return provider.scanCandidates(includeBackground, ownPID, RunningAppsPolicy::mainBundleIdentifier(),
                                       std::nullopt, force).candidates;
    }
    static QList<qint32> pids(const std::vector<ProcessTelemetryProvider::Candidate>& candidates)
    {
        QList<qint32> list;
        for (const auto& c : candidates)
            list.append(c.pid);
        // Sorted so that the expectations do not depend on the order in which the provider returns
        // its candidates.
        std::sort(list.begin(), list.end());
        return list;
    }
    // Advances both clocks together.
    void later(double seconds)
    {
        mediaNow += seconds;
        // The cast drops fractions: later(0.5) moves mediaNow by half a second and leaves wallNow
        // where it was.
        wallNow += qint64(seconds);
    }
};

TEST_F(ProcessTelemetryTest, ListsWorkspaceAppsOfTheTableAndMarksTheFrontmost)
{
    proc.add(200, wallStart - 60);
    proc.add(201, wallStart - 60);
    proc.add(202, wallStart - 60);
    workspace.add(200, QStringLiteral("Editor"));
    workspace.add(201, QStringLiteral("Panel"), WorkspaceApplication::prohibited);
    workspace.add(202, QStringLiteral("Agent"), WorkspaceApplication::accessory);
    workspace.add(ownPID, QStringLiteral("Brimora"));
    workspace.frontmost = 200;
    const auto candidates = scan();
    ASSERT_EQ(pids(candidates), QList<qint32>{200});
    EXPECT_EQ(candidates.front().name, QStringLiteral("Editor"));
    EXPECT_TRUE(candidates.front().isFrontmost);
    // Asking for background apps adds the accessory 202, but neither the prohibited 201 nor our
    // own pid.
    EXPECT_EQ(pids(scan(true, true)), (QList<qint32>{200, 202}));

    // A process holding a desktop role is never listed.
    workspace.roles = {200};
    // This scan is not forced: a role has to count between full syncs too.
    EXPECT_EQ(pids(scan(true)), QList<qint32>{202});
}

TEST_F(ProcessTelemetryTest, AReusedPidIsANewProcessClassifiedAfresh)
{
    // At an age of 100 s, a process without a window is settled as a non-app by its first scan.
    proc.add(500, wallStart - 100);
    EXPECT_TRUE(scan().empty());
    later(1);
    // The same process showing a window later is not looked at again: it is settled.
    workspace.add(500, QStringLiteral("Viewer"));
    EXPECT_TRUE(scan().empty());
    // Another process under the same pid is.
    proc.add(500, wallNow - 50);
    later(1);
    // The start time moved from wallStart - 100 to wallStart - 49, so the pid now has another
    // identity and the settled answer no longer applies.
    EXPECT_EQ(pids(scan()), QList<qint32>{500});
    // The last sync lies in the past, so 500 was found by a single lookup and not by a full
    // listing.
    EXPECT_LT(provider.lastFullSyncAt(), mediaNow);
}

TEST_F(ProcessTelemetryTest, YoungProcessesAreResolvedAgainUntilSettled)
{
    struct Case {
        qint64 age;
        bool settled;
    };
    // Both sides of the limit: at 4 s a non-app is still open, at 5 s it is settled.
    for (const Case& c : {Case{4, false}, Case{5, true}}) {
        SCOPED_TRACE(c.age);
        // Forgets the round before, so that pid 600 is classified from nothing again.
        provider.handleMemoryPurge(PurgeLevel::aggressive());
        workspace.apps.clear();
        proc.add(600, wallNow - c.age);
        scan();
        // Classifications are keyed by identity, not by pid, so the table is read here to get the
        // key. The iterator may be dereferenced because 600 was added just above.
        const ProcessIdentity identity = *buffer.readTable(ProcessTableScratchBuffer::Scope::currentUser)->identityByPID.find(600);
        const auto classification = provider.classificationByIdentity().value(identity);
        EXPECT_EQ(classification.kind(), ProcessTelemetryProvider::ProcessClassification::Kind::nonApp);
        EXPECT_EQ(classification.settled(), c.settled);
        // Its window appears a little later: only the unsettled one is found.
        workspace.add(600, QStringLiteral("Late"));
        workspace.lookups.clear();
        // Half a second leaves the wall clock alone, so the process aged 4 s does not reach 5 s
        // before the second scan.
        later(0.5);
        EXPECT_EQ(pids(scan()), c.settled ? QList<qint32>{} : QList<qint32>{600});
        EXPECT_EQ(workspace.lookups.contains(600), !c.settled);
        proc.remove(600);
    }
}

TEST_F(ProcessTelemetryTest, ManyNewProcessesOrAnOldSyncMakeAFullSync)
{
    struct Case {
        int newProcesses;
        double after;
        bool full;
    };
    // Both limits from each side: 12 new processes are looked up one by one and 13 cause a full
    // sync; 29.9 s after the last sync is too early and 30 s is enough.
    const Case cases[] = {{12, 1, false}, {13, 1, true}, {0, 29.9, false}, {0, 30, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.newProcesses << " new, " << c.after << " s");
        scan(false, true);
        const double syncedAt = mediaNow;
        for (int i = 0; i < c.newProcesses; ++i)
            proc.add(1000 + i, wallNow - 100);
        mediaNow += c.after;
        workspace.listCalls = 0;
        workspace.lookups.clear();
        scan();
        EXPECT_EQ(provider.lastFullSyncAt(), c.full ? mediaNow : syncedAt);
        EXPECT_EQ(workspace.listCalls, c.full ? 1 : 0);
        // A full sync takes its answers from the one listing; otherwise each new process costs one
        // lookup.
        EXPECT_EQ(workspace.lookups.size(), c.full ? 0 : c.newProcesses);
        // The wall clock stands still here, so a pid added again would have its old identity.
        // Removing it, with the forced scan that opens the next round, makes the next additions
        // count as new.
        for (int i = 0; i < c.newProcesses; ++i)
            proc.remove(1000 + i);
    }
}

TEST_F(ProcessTelemetryTest, ActivationMarksPendingUnlessTheAppIsAKnownRegularOne)
{
    proc.add(700, wallStart - 100);
    proc.add(701, wallStart - 100);
    proc.add(702, wallStart - 100);
    workspace.add(700, QStringLiteral("Known"));
    workspace.add(702, QStringLiteral("Helper"), WorkspaceApplication::accessory);
    scan();
    workspace.comeToFront(700);
    workspace.comeToFront(701);
    workspace.comeToFront(702);
    // Pid 0 names no process and must not end up in the pending set.
    workspace.launch(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(provider.pendingMetadataPIDs(), (QSet<qint32>{701, 702}));
    // The pending one is looked up by the next scan, which empties the set.
    workspace.add(701, QStringLiteral("Now An App"));
    later(1);
    // 701 was already settled as a non-app, so only its pending mark gets it looked up again. 702
    // is missing because it is an accessory and background apps are not asked for.
    EXPECT_EQ(pids(scan()), (QList<qint32>{700, 701}));
    EXPECT_TRUE(provider.pendingMetadataPIDs().isEmpty());
}

TEST_F(ProcessTelemetryTest, AnAggressivePurgeThenAScanGivesTheSameCandidates)
{
    proc.add(800, wallStart - 100);
    proc.add(801, wallStart - 100);
    workspace.add(800, QStringLiteral("One"));
    workspace.add(801, QStringLiteral("Two"));
    workspace.add(4242, QStringLiteral("Other User")); // not in our table
    const auto before = scan();
    ASSERT_EQ(pids(before), (QList<qint32>{800, 801, 4242}));
    ASSERT_GT(buffer.byteCapacity(), 0);

    // A soft purge keeps the classifications; the aggressive one below drops them and gives back
    // the buffer's memory too.
    provider.handleMemoryPurge(PurgeLevel::soft());
    EXPECT_FALSE(provider.classificationByIdentity().isEmpty());
    provider.handleMemoryPurge(PurgeLevel::aggressive());
    EXPECT_TRUE(provider.classificationByIdentity().isEmpty());
    EXPECT_TRUE(provider.crossUIDApps().isEmpty());
    // Zero makes the next scan a full sync, as the media clock is already far beyond 30 s.
    EXPECT_EQ(provider.lastFullSyncAt(), 0);
    EXPECT_EQ(buffer.byteCapacity(), 0);

    later(1);
    auto after = scan();
    EXPECT_EQ(provider.lastFullSyncAt(), mediaNow);
    const auto byPID = [](const auto& a, const auto& b) { return a.pid < b.pid; };
    auto sortedBefore = before;
    std::sort(sortedBefore.begin(), sortedBefore.end(), byPID);
    std::sort(after.begin(), after.end(), byPID);
    // Compares whole candidates, not just pids, so names and flags have to come back the same.
    EXPECT_EQ(after, sortedBefore);
}

TEST_F(ProcessTelemetryTest, AppsOfOtherUsersAreDroppedWhenTheyEnd)
{
    workspace.add(4242, QStringLiteral("Other User"));
    EXPECT_EQ(pids(scan()), QList<qint32>{4242});
    // The app goes without a signal and the scan comes 1 s later, too soon for a full sync, so an
    // ordinary scan has to notice. The table cannot help, since 4242 was never in it.
    workspace.apps.clear();
    later(1);
    EXPECT_TRUE(scan().empty());
    EXPECT_TRUE(provider.crossUIDApps().isEmpty());
}

TEST_F(ProcessTelemetryTest, AnUnreadableTableListsFromTheWorkspaceAlone)
{
    workspace.add(900, QStringLiteral("Editor"));
    workspace.add(901, QStringLiteral("Agent"), WorkspaceApplication::accessory);
    ProcessTableScratchBuffer missing(proc.root() + QStringLiteral("/missing"));
    ProcessTelemetryProvider alone(workspace, missing, [this] { return mediaNow; }, false);
    const auto result = alone.scanCandidates(false, ownPID, std::nullopt, std::nullopt, false);
    EXPECT_FALSE(result.table);
    EXPECT_EQ(pids(result.candidates), QList<qint32>{900});
    // Without a table there are no start times, so there is no identity to file a classification
    // under.
    EXPECT_TRUE(alone.classificationByIdentity().isEmpty());
}

TEST_F(ProcessTelemetryTest, TheTableHoldsIdentitiesAndParents)
{
    proc.add(300, wallStart - 7, 1);
    const auto table = buffer.readTable(ProcessTableScratchBuffer::Scope::currentUser);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->capturedAt, wallStart);
    const ProcessIdentity identity = table->identityByPID.value(300);
    EXPECT_EQ(identity.startTimeSec, wallStart - 7);
    // 25 ticks of a hundredth of a second are 0.25 s, or 250000 µs.
    EXPECT_EQ(identity.startTimeUsec, 250000);
    EXPECT_EQ(table->parentByPID.value(300), 1);
    // Pids 1 and 99 from SetUp() and the 300 added here.
    EXPECT_EQ(table->entries.size(), 3u);
}

} // namespace

} // namespace ProcessTelemetryTestFile
