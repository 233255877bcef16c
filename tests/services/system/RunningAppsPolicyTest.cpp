/*
 * Checks the policy functions with tables of plain values: which apps are listed, which are
 * protected, what they are called and how they are sorted. No window or running process is needed.
 * The one input from outside the arguments is XDG_CONFIG_DIRS, which the first test points at its
 * own folder and puts back at the end.
 */
#include "services/system/RunningAppsPolicy.h"
#include "platform/Workspace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace RunningAppsPolicyTestFile {

namespace {

using namespace RunningAppsPolicy;

constexpr qint32 ownPID = 100;
const std::optional<QString> ownID = QStringLiteral("brimora");

QUrl file(const char* path) { return QUrl::fromLocalFile(QString::fromUtf8(path)); }

TEST(RunningAppsPolicy, ListsAndProtectsByPolicyIdentityAndPlace)
{
    // Autostart entries of the system folder mark the desktop's own helpers.
    QTemporaryDir configDirs;
    QDir(configDirs.path()).mkpath(QStringLiteral("autostart"));
    QFile autostart(configDirs.filePath(QStringLiteral("autostart/org.example.Helper.desktop")));
    // The file stays empty: its name alone, without ".desktop", marks org.example.Helper as a
    // helper of the desktop.
    ASSERT_TRUE(autostart.open(QIODevice::WriteOnly));
    const QByteArray savedConfigDirs = qgetenv("XDG_CONFIG_DIRS");
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(configDirs.path()));

    struct Case {
        const char* what;
        int policy;
        std::optional<QString> id;
        QUrl url;
        qint32 pid;
        bool background;
        bool listed;
        bool isProtected;
    };
    const QUrl app = file("/usr/share/applications/org.example.Editor.desktop");
    // Lies in the user's own folder, so it is not the place that keeps this app off the list.
    const QUrl helper = file("/home/u/.local/share/applications/org.example.Helper.desktop");
    // Policy 0 is regular, 1 accessory and 2 prohibited. Background apps are allowed in every row
    // where a rule should hide the app, except the one that tests the switch itself, so a false
    // result comes from that rule. The last two rows differ only in the identifier: without one,
    // the autostart entry is not matched and the app is listed.
    const Case cases[] = {
        {"regular app", 0, QStringLiteral("org.example.Editor"), app, 500, false, true, false},
        {"ourselves by pid", 0, std::nullopt, app, ownPID, true, false, true},
        {"ourselves by id", 0, ownID, app, 501, true, false, true},
        {"window manager by id", 0, QStringLiteral("openbox"), QUrl(), 502, true, false, true},
        {"tray host by program name", 1, std::nullopt, file("/usr/bin/trayer"), 503, true, false, true},
        {"desktop helper program", 0, std::nullopt, file("/usr/libexec/gsd-xsettings"), 504, true, false, true},
        {"role holder", 0, QStringLiteral("org.example.Wm"), app, 505, true, false, true},
        {"prohibited", 2, QStringLiteral("org.example.Dock"), app, 506, true, false, false},
        {"accessory, background off", 1, QStringLiteral("org.example.Agent"), app, 507, false, false, false},
        {"accessory, background on", 1, QStringLiteral("org.example.Agent"), app, 507, true, true, false},
        {"accessory without a bundle", 1, QStringLiteral("org.example.Agent"), QUrl(), 508, true, false, false},
        {"accessory under /usr/lib", 1, std::nullopt, file("/usr/lib/x86_64-linux-gnu/agent"), 509, true, false, false},
        {"accessory the desktop autostarts", 1, QStringLiteral("org.example.Helper"), helper, 510, true, false, false},
        {"the same without an id", 1, std::nullopt, helper, 510, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets the same role set; only the row with pid 505 is touched by it.
        EXPECT_EQ(shouldList(c.policy, c.id, c.url, c.pid, ownID, ownPID, c.background, {505}), c.listed);
        EXPECT_EQ(isSystemProtected(c.id, c.url, c.pid, ownID, ownPID, {505}), c.isProtected);
    }
    qputenv("XDG_CONFIG_DIRS", savedConfigDirs);
}

TEST(RunningAppsPolicy, NamesFallBackToBundleThenIdentifierThenPid)
{
    struct Case {
        QString name;
        std::optional<QString> id;
        QUrl url;
        QString expected;
    };
    // Each row takes away one more source. A given name wins; then the bundle's file name without
    // its suffix, so Foo.AppImage gives "Foo"; then the identifier; and last the pid. An empty
    // identifier counts like a missing one.
    const Case cases[] = {
        {QStringLiteral("Fixture Editor"), QStringLiteral("fixture-editor"), file("/x/fixture-editor.desktop"),
         QStringLiteral("Fixture Editor")},
        {QString(), QStringLiteral("org.example.Foo"), file("/opt/foo/Foo.AppImage"), QStringLiteral("Foo")},
        {QString(), QStringLiteral("org.example.Foo"), QUrl(), QStringLiteral("org.example.Foo")},
        {QString(), QString(), QUrl(), QStringLiteral("PID 4242")},
        {QString(), std::nullopt, QUrl(), QStringLiteral("PID 4242")},
    };
    for (const Case& c : cases) {
        WorkspaceApplication app;
        app.pid = 4242;
        app.localizedName = c.name;
        app.bundleIdentifier = c.id;
        app.bundleURL = c.url;
        EXPECT_EQ(displayName(app), c.expected);
    }
}

// The memory is part of each text so that the two entries named "Banana" can be told apart.
QStringList names(const QList<RunningAppInfo>& apps)
{
    QStringList list;
    for (const auto& app : apps)
        list << app.name + QLatin1Char(':') + QString::number(app.memoryBytes);
    return list;
}

RunningAppInfo info(const char* name, quint64 memory)
{
    RunningAppInfo app;
    app.name = QString::fromUtf8(name);
    app.memoryBytes = memory;
    return app;
}

TEST(RunningAppsPolicy, SortsByMemoryOrByNameWithoutCase)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QList<RunningAppInfo> apps{info("Banana", 10), info("cherry", 30), info("apple", 10), info("Banana", 20)};
    sort(apps, SortOrder::memory, english);
    // Largest first, with ties settled by name: apple comes before Banana at 10, although it was
    // given after it.
    EXPECT_EQ(names(apps), (QStringList{"cherry:30", "Banana:20", "apple:10", "Banana:10"}));
    sort(apps, SortOrder::name, english);
    // Case is ignored, or "Banana" would come before "apple". Equal names go by memory, largest
    // first, so 20 precedes 10.
    EXPECT_EQ(names(apps), (QStringList{"apple:10", "Banana:20", "Banana:10", "cherry:30"}));

    // Vietnamese letters sort by the Vietnamese alphabet: "đ" after every "d".
    const QLocale vietnamese(QLocale::Vietnamese, QLocale::Vietnam);
    // "Đèn" is given first and must end up last. "dê" precedes "Dừa" because ê comes before ừ,
    // while plain character codes would put the capital D first.
    QList<RunningAppInfo> vi{info("Đèn", 1), info("dê", 1), info("Dừa", 1)};
    sort(vi, SortOrder::name, vietnamese);
    EXPECT_EQ(names(vi), (QStringList{"dê:1", "Dừa:1", "Đèn:1"}));
}

} // namespace

} // namespace RunningAppsPolicyTestFile
