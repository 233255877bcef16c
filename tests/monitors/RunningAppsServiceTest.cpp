// The running-apps service without a desktop: memory attribution over a
// process tree, the formatter of memory amounts, keys and quit candidates,
// the stored choices and the refresh throttle.
#include "framework/ByteCountFormatter.h"
#include "monitors/RunningAppsManager.h"
#include "platform/linux/DesktopEntries.h"
#include "platform/linux/ProcessFootprint.h"
#include "platform/linux/ProcessSignals.h"
#include "platform/linux/ProcessStat.h"
#include "platform/x11/X11WindowIcon.h"
#include "support/OwnRunningApps.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <limits>
#include <unistd.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace RunningAppsServiceTestFile {

namespace {

constexpr quint64 KiB = 1024, MiB = 1024 * KiB, GiB = 1024 * MiB, TiB = 1024 * GiB;

TEST(RunningAppsService, FormatsMemoryAmountsInBinaryUnits)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const struct {
        quint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1024, "1 KB"},
        {1536, "2 KB"},                  // whole kilobytes
        {1023 * KiB + 600, "1 MB"},      // 1023.6 KB would round to 1024 KB
        {512 * MiB, "512 MB"},
        {MiB + MiB / 4, "1.3 MB"},       // one decimal for MB
        {MiB * 10, "10 MB"},             // trailing zero dropped
        {GiB - 1, "1 GB"},
        {16 * GiB, "16 GB"},
        {quint64(12.3 * double(GiB)), "12.3 GB"},
        {quint64(1.239 * double(GiB)), "1.24 GB"}, // two decimals from GB
        {2 * TiB, "2 TB"},
        {1536 * TiB, "1536 TB"},         // no unit past TB
        {std::numeric_limits<quint64>::max(), "8388608 TB"}, // read as the largest signed integer
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatMemoryByteCount(c.bytes, english), QString::fromUtf8(c.text)) << c.bytes;
    EXPECT_EQ(formatMemoryByteCount(quint64(12.3 * double(GiB)), QLocale(QLocale::Vietnamese, QLocale::Vietnam)),
              QStringLiteral("12,3 GB"));
}

RunningAppInfo app(qint32 pid, const char* name, std::optional<QString> id = std::nullopt, QUrl url = {},
                   bool systemProtected = false)
{
    RunningAppInfo info;
    info.pid = pid;
    info.name = QString::fromUtf8(name);
    info.bundleIdentifier = std::move(id);
    info.bundleURL = std::move(url);
    info.isSystemProtected = systemProtected;
    return info;
}

TEST(RunningAppsService, KeysFallBackFromIdentifierToPathToNameOrPid)
{
    const RunningAppInfo withID = app(10, "Editor", QStringLiteral("org.example.Editor"),
                                      QUrl::fromLocalFile(QStringLiteral("/usr/share/applications/editor.desktop")));
    const RunningAppInfo withPath = app(11, "tool", std::nullopt, QUrl::fromLocalFile(QStringLiteral("/opt/tool/bin/tool")));
    const RunningAppInfo bare = app(4242, "Bare");
    EXPECT_EQ(RunningAppsPolicy::protectionKey(withID), QStringLiteral("org.example.Editor"));
    EXPECT_EQ(RunningAppsPolicy::iconKey(withID), QStringLiteral("org.example.Editor"));
    EXPECT_EQ(RunningAppsPolicy::protectionKey(withPath), QStringLiteral("/opt/tool/bin/tool"));
    EXPECT_EQ(RunningAppsPolicy::iconKey(withPath), QStringLiteral("/opt/tool/bin/tool"));
    EXPECT_EQ(RunningAppsPolicy::protectionKey(bare), QStringLiteral("Bare"));
    EXPECT_EQ(RunningAppsPolicy::iconKey(bare), QStringLiteral("pid-4242"));
}

TEST(RunningAppsService, QuitCandidatesLeaveOutSystemProtectedKeyedAndExcludedApps)
{
    const QList<RunningAppInfo> list{app(1, "A", QStringLiteral("a")), app(2, "Panel", QStringLiteral("tint2"), {}, true),
                                     app(3, "B", QStringLiteral("b")), app(4, "C", QStringLiteral("c")),
                                     app(5, "D", QStringLiteral("d"))};
    const auto pids = [](const QList<RunningAppInfo>& apps) {
        QList<qint32> out;
        for (const auto& a : apps)
            out << a.pid;
        return out;
    };
    const QSet<QString> keys{QStringLiteral("c")};
    EXPECT_EQ(pids(unprotectedRunningApps(list, keys)), (QList<qint32>{1, 3, 5}));
    EXPECT_EQ(pids(RunningAppsPolicy::quitCandidates(list, keys, 3)), (QList<qint32>{1, 5}));
    EXPECT_EQ(pids(RunningAppsPolicy::quitCandidates(list, {}, std::nullopt)), (QList<qint32>{1, 3, 4, 5}));

    // The key is the path when there is no id, so a protected name alone spares nothing;
    // a system-protected app goes whatever the set holds.
    const QList<RunningAppInfo> edge{app(6, "Tool", std::nullopt, QUrl::fromLocalFile(QStringLiteral("/opt/tool"))),
                                     app(7, "Panel", QStringLiteral("tint2"), {}, true)};
    EXPECT_EQ(pids(unprotectedRunningApps(edge, {QStringLiteral("Tool")})), QList<qint32>{6});
    EXPECT_EQ(pids(unprotectedRunningApps(edge, {QStringLiteral("/opt/tool")})), QList<qint32>{});
    EXPECT_TRUE(unprotectedRunningApps({}, keys).isEmpty());
}

// A /proc of status files only, with the process table given by hand.
class FakeProcesses {
public:
    void add(qint32 pid, qint32 ppid, std::optional<quint64> anonKiB, quint64 swapKiB = 0)
    {
        table.entries.push_back({{pid, 1000 + pid, 0}, ppid});
        table.parentByPID.insert(pid, ppid);
        table.identityByPID.insert(pid, {pid, 1000 + pid, 0});
        QDir(dir.path()).mkpath(QString::number(pid));
        if (!anonKiB)
            return; // a process we may not read
        QFile status(dir.filePath(QString::number(pid) + QStringLiteral("/status")));
        status.open(QIODevice::WriteOnly);
        status.write("Name:\tx\nVmRSS:\t999 kB\nRssAnon:\t" + QByteArray::number(*anonKiB) + " kB\nRssFile:\t77 kB\nVmSwap:\t"
                     + QByteArray::number(swapKiB) + " kB\n");
    }
    QTemporaryDir dir;
    ProcessTable table;
};

TEST(RunningAppsService, AttributesEachProcessToTheListedAppItDescendsFrom)
{
    FakeProcesses procs;
    procs.add(1, 0, 5);         // init: counts for nobody
    procs.add(100, 1, 10, 2);   // listed app A, with swapped pages
    procs.add(101, 100, 20);    // A's child
    procs.add(102, 101, 30);    // A's grandchild
    procs.add(103, 100, {});    // A's child we cannot read: adds nothing
    procs.add(200, 1, 40);      // listed app B
    procs.add(300, 1, 50);      // unrelated: reaches init without meeting an app
    procs.add(301, 300, 60);
    // A chain 17 processes deep under B, listed deepest first: the walk from 416
    // ends after 16 levels and leaves its whole path to nobody; only 400 reaches B.
    for (qint32 pid = 416; pid >= 400; --pid)
        procs.add(pid, pid == 400 ? 200 : pid - 1, 1);
    procs.add(500, 1, {}); // listed app C, unreadable and childless
    ProcessTableScratchBuffer tables(procs.dir.path());
    const QSet<qint32> listed{100, 200, 500, 600}; // 600 is in no table: it gets its own reading, which fails
    const auto memory = RunningAppsManager::memoryByPID(listed, procs.table, tables);
    EXPECT_EQ(memory.value(100), (10 + 2 + 20 + 30) * KiB);
    EXPECT_EQ(memory.value(200), (40 + 1) * KiB);
    EXPECT_FALSE(memory.contains(500));
    EXPECT_FALSE(memory.contains(600));
    EXPECT_EQ(memory.size(), 2);

    std::atomic_bool cancelled = true;
    EXPECT_TRUE(RunningAppsManager::memoryByPID(listed, procs.table, tables, &cancelled).isEmpty());
    // Without any table, each app gets its own footprint alone.
    EXPECT_EQ(RunningAppsManager::memoryByPID({100}, std::nullopt, tables), (QHash<qint32, quint64>{{100, 12 * KiB}}));

    EXPECT_EQ(ProcessFootprints::parse("RssAnon:\t4 kB\n"), 4 * KiB); // no swap line: nothing swapped
    EXPECT_FALSE(ProcessFootprints::parse("Name:\tkthreadd\nVmSwap:\t0 kB\n"));
}

TEST(RunningAppsService, WindowIconListIsCheckedAgainstItsLength)
{
    const auto icon = [](uint32_t w, uint32_t h, uint32_t pixel) {
        std::vector<uint32_t> data{w, h};
        data.insert(data.end(), size_t(w) * h, pixel);
        return data;
    };
    const auto join = [](std::initializer_list<std::vector<uint32_t>> parts) {
        std::vector<uint32_t> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const struct {
        const char* what;
        std::vector<uint32_t> property;
        QSize size;
    } cases[] = {
        {"nearest 256 wins", join({icon(16, 16, 1), icon(300, 300, 2), icon(128, 128, 3)}), {300, 300}},
        {"tie goes to the larger", join({icon(192, 192, 1), icon(320, 320, 2)}), {320, 320}},
        {"an icon longer than the list is left out", join({icon(32, 32, 1), {64, 64, 0, 0}}), {32, 32}},
        {"a side above 1024 ends the walk", join({icon(16, 16, 1), {2000, 1, 5}, icon(256, 256, 2)}), {16, 16}},
        {"a zero side ends the walk", join({{0, 5}, icon(8, 8, 1)}), {}},
        {"an empty list", {}, {}},
        {"a lone width", {5}, {}},
    };
    for (const auto& c : cases) {
        const QImage image = X11WindowIcon::nearest(c.property);
        EXPECT_EQ(image.isNull() ? QSize() : image.size(), c.size) << c.what;
    }
    const QImage argb = X11WindowIcon::nearest(icon(2, 2, 0x80ff0000u));
    EXPECT_EQ(argb.pixel(1, 1), 0x80ff0000u);
}

TEST(RunningAppsService, StoredChoicesReadBackAndBadValuesFallBack)
{
    ViewServices view;
    view.store.setString(RunningAppsManager::sortOrderKey, QStringLiteral("Name"));
    view.store.setBool(RunningAppsManager::showBackgroundAppsKey, true);
    view.store.setData(RunningAppsManager::protectedKeysKey, R"(["b", "a"])");
    view.store.setData(RunningAppsManager::protectedNamesKey, R"({"a": "App A", "b": 7})");
    {
        OwnRunningApps own(view);
        EXPECT_EQ(own.manager.sortOrder(), RunningAppsPolicy::SortOrder::name);
        EXPECT_TRUE(own.manager.showBackgroundApps());
        EXPECT_EQ(own.manager.protectedKeys(), (QSet<QString>{"a", "b"}));
        EXPECT_TRUE(own.manager.protectedDisplayNames().isEmpty()); // one value is no text
    }
    view.store.setString(RunningAppsManager::sortOrderKey, QStringLiteral("Biggest"));
    OwnRunningApps own(view);
    EXPECT_EQ(own.manager.sortOrder(), RunningAppsPolicy::SortOrder::memory);

    // Protecting in any order writes the same sorted array; unprotecting keeps the name.
    own.manager.setProtectedKeys({});
    own.manager.setProtected(true, QStringLiteral("zeta"), QStringLiteral("Zeta"));
    own.manager.setProtected(true, QStringLiteral("alpha"), std::nullopt);
    EXPECT_EQ(view.store.dataValue(RunningAppsManager::protectedKeysKey), R"(["alpha","zeta"])");
    own.manager.setProtected(false, QStringLiteral("zeta"), std::nullopt);
    EXPECT_EQ(view.store.dataValue(RunningAppsManager::protectedKeysKey), R"(["alpha"])");
    EXPECT_EQ(QJsonDocument::fromJson(view.store.dataValue(RunningAppsManager::protectedNamesKey)).object().value("zeta"),
              QStringLiteral("Zeta"));

    // A protected app seen under a new name updates the stored name only.
    own.manager.refreshProtectedDisplayNames({app(9, "Alpha Editor", QStringLiteral("alpha"))});
    EXPECT_EQ(own.manager.protectedDisplayNames().value(QStringLiteral("alpha")), QStringLiteral("Alpha Editor"));
    EXPECT_EQ(QJsonDocument::fromJson(view.store.dataValue(RunningAppsManager::protectedNamesKey))
                  .object()
                  .value("alpha"),
              QStringLiteral("Alpha Editor"));
    // A system-protected app never toggles.
    own.manager.toggleProtected(app(2, "Panel", QStringLiteral("tint2"), {}, true));
    EXPECT_FALSE(own.manager.protectedKeys().contains(QStringLiteral("tint2")));
}

TEST(RunningAppsService, RefreshThrottleAndTokenDecideWhatRunsAndPublishes)
{
    ViewServices view;
    double now = 100.0;
    OwnRunningApps own(view, [&] { return now; });
    RunningAppsManager& manager = own.manager;
    QSignalSpy started(&manager, &RunningAppsManager::refreshStarted);
    QSignalSpy published(&manager, &RunningAppsManager::appsChanged);

    manager.refresh(false);
    ASSERT_EQ(started.size(), 1);
    now += 0.3;
    manager.refresh(false); // running, and too soon
    EXPECT_EQ(started.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return manager.hasCompletedInitialLoad(); }));
    manager.refresh(false); // finished, but still only 0.3 s after the start
    EXPECT_EQ(started.size(), 1);
    now += 0.3;
    manager.refresh(false); // 0.6 s after the first, which has finished
    EXPECT_EQ(started.size(), 2);
    ASSERT_TRUE(waitUntil([&] { return !manager.isRefreshing(); }));

    // A forced refresh while another runs: only the forced one publishes.
    published.clear();
    now += 1.0;
    manager.refresh(false);
    manager.refresh(true);
    EXPECT_EQ(started.size(), 4);
    EXPECT_TRUE(manager.isRefreshing());
    ASSERT_TRUE(waitUntil([&] { return !manager.isRefreshing(); }));
    EXPECT_TRUE(holdsFor(300, [&] { return published.size() == 1; }));
    EXPECT_FALSE(manager.isRefreshing());

    // Reset returns to the state before the first load, throttle included.
    manager.resetState();
    EXPECT_FALSE(manager.hasCompletedInitialLoad());
    EXPECT_EQ(manager.lastRefreshStartedAt(), 0);
    manager.refresh(false);
    EXPECT_EQ(started.size(), 5);
    ASSERT_TRUE(waitUntil([&] { return manager.hasCompletedInitialLoad(); }));
}

} // namespace

namespace {

TEST(RunningAppsService, IconsComeFromTheDesktopEntryAndAreCachedPerKey)
{
    QTemporaryDir data;
    const QString png = data.filePath(QStringLiteral("fixture-icon.png"));
    QImage painted(64, 64, QImage::Format_ARGB32);
    painted.fill(QColor(200, 30, 60));
    ASSERT_TRUE(painted.save(png));
    QDir(data.path()).mkpath(QStringLiteral("applications"));
    QFile entry(data.filePath(QStringLiteral("applications/fixture-icon.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Fixture Icon\nExec=fixture-icon\nIcon=" + QFile::encodeName(png)
                + "\n");
    entry.close();
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    DesktopEntries::shared().refreshIfChanged();

    ViewServices view;
    OwnRunningApps own(view);
    RunningAppsManager::purgeIconCaches();
    const RunningAppInfo withEntry = app(999990, "Fixture Icon", QStringLiteral("fixture-icon"));
    const QImage icon = own.manager.icon(withEntry);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixelColor(icon.width() / 2, icon.height() / 2), QColor(200, 30, 60));
    const QImage small = own.manager.menuBarIcon(withEntry);
    EXPECT_EQ(small.size(), QSize(36, 36));
    EXPECT_EQ(small.devicePixelRatio(), 2.0);
    EXPECT_EQ(small.pixelColor(18, 18), QColor(200, 30, 60));

    // No entry and no window: still an image, cached under "pid-<pid>".
    const QImage generic = own.manager.icon(app(999991, "Ghost"));
    EXPECT_FALSE(generic.isNull());
    EXPECT_EQ(RunningAppsManager::cachedIconCount(), 3);
    // The cache answers for the key, whatever else changed.
    ASSERT_TRUE(QFile::remove(png));
    EXPECT_EQ(own.manager.icon(withEntry), icon);
    RunningAppsManager::purgeIconCaches();
    EXPECT_EQ(RunningAppsManager::cachedIconCount(), 0);

    qputenv("XDG_DATA_HOME", savedDataHome);
    DesktopEntries::shared().refreshIfChanged();
}

} // namespace

namespace {

TEST(RunningAppsService, SignalsReachOnlyTheProcessTheCallerMeant)
{
    for (qint32 pid : {-1, 0, 1, qint32(getpid())})
        EXPECT_FALSE(ProcessSignals::send(pid, SIGKILL)) << pid;

    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("300")});
    ASSERT_TRUE(sleeper.waitForStarted());
    const qint32 pid = qint32(sleeper.processId());
    const auto stat = ProcessStats::read(QStringLiteral("/proc"), pid);
    ASSERT_TRUE(stat);
    // A start time other than the process's own: a reused pid, left alone.
    EXPECT_FALSE(ProcessSignals::send(pid, SIGKILL, stat->startTicks + 1));
    EXPECT_FALSE(sleeper.waitForFinished(200));
    EXPECT_TRUE(ProcessSignals::send(pid, SIGKILL, stat->startTicks));
    EXPECT_TRUE(sleeper.waitForFinished(10000));
    EXPECT_EQ(sleeper.exitStatus(), QProcess::CrashExit);
}

TEST(RunningAppsService, AncestorsRunUpToTheFirstProcessAndStopAtALoop)
{
    QTemporaryDir proc;
    const auto process = [&](qint32 pid, qint32 parent) {
        QDir().mkpath(proc.filePath(QString::number(pid)));
        QFile stat(proc.filePath(QString::number(pid) + QStringLiteral("/stat")));
        ASSERT_TRUE(stat.open(QIODevice::WriteOnly));
        stat.write(QByteArray::number(pid) + " (a (b) c) S " + QByteArray::number(parent)
                   + " 1 1 0 -1 0 0 0 0 0 0 0 0 20 0 1 0 500 0 0\n");
    };
    process(40, 30);
    process(30, 20);
    process(20, 1);
    process(7, 8);
    process(8, 7);
    EXPECT_EQ(ProcessStats::ancestors(proc.path(), 40), QList<qint32>({30, 20}));
    EXPECT_EQ(ProcessStats::ancestors(proc.path(), 20), QList<qint32>());
    EXPECT_EQ(ProcessStats::ancestors(proc.path(), 7), QList<qint32>({8}));
    EXPECT_EQ(ProcessStats::ancestors(proc.path(), 99), QList<qint32>());
}

} // namespace

} // namespace RunningAppsServiceTestFile
