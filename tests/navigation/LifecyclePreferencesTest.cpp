/*
 * Checks the preferences that govern how the app starts, against a settings file and an autostart
 * folder inside a temporary directory, so the user's own are not touched. Tests of stored choices
 * either fill the store before building the preferences object or change that object and look at
 * what reached the disk. The remaining tests call the helpers directly: quoting of the autostart
 * command, starting a replacement process, and the checks on a private folder.
 */
#include "navigation/AppLifecyclePreferences.h"
#include "platform/PrivateFolder.h"
#include "platform/SettingsStore.h"

#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace LifecyclePreferencesTestFile {

namespace {
// Member order matters: store and autostart build their paths from dir, so dir must be declared
// first. It is then also destroyed last, after the store that uses a file inside it.
struct Preferences {
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> store = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("b.conf")));
    QString autostart = dir.filePath(QStringLiteral("autostart"));

    // Call this after seeding the store when a test needs stored values to be seen at
    // construction. The space in the program path makes the quoting visible in the written Exec
    // line.
    std::unique_ptr<AppLifecyclePreferences> make()
    {
        return std::make_unique<AppLifecyclePreferences>(*store, LoginItem(autostart, QStringLiteral("/opt/b r/brimora")));
    }
};
} // namespace

TEST(LifecyclePreferences, DefaultsWhenNothingIsStored)
{
    Preferences p;
    auto prefs = p.make();
    EXPECT_FALSE(prefs->hideDockIcon());
    EXPECT_FALSE(prefs->startMinimizedToMenuBar());
    EXPECT_FALSE(prefs->hasCompletedOnboarding());
    EXPECT_FALSE(prefs->showOnboarding());
    EXPECT_EQ(prefs->onboardingInitialStep(), 0);
    EXPECT_FALSE(prefs->onboardingPresentationID().isNull());
    EXPECT_FALSE(prefs->launchAtLoginEnabled());
}

TEST(LifecyclePreferences, ReadsStoredValues)
{
    Preferences p;
    // The keys are spelled out here, so renaming one in the code, which would orphan choices
    // already saved, fails this test.
    p.store->setBool(QStringLiteral("brimora.onboardingCompleted.v1"), true);
    p.store->setBool(QStringLiteral("brimora.startMinimizedToMenuBar"), true);
    auto prefs = p.make();
    EXPECT_TRUE(prefs->hasCompletedOnboarding());
    EXPECT_TRUE(prefs->startMinimizedToMenuBar());
}

TEST(LifecyclePreferences, AssignmentsAreStoredAtOnce)
{
    Preferences p;
    auto prefs = p.make();
    prefs->setStartMinimizedToMenuBar(true);
    prefs->setHideDockIcon(true);
    // A second store on the same path sees only what has reached the file, so a value still held
    // in the first one's memory would fail here.
    SettingsStore reread(p.store->filePath());
    EXPECT_TRUE(reread.boolValue(QStringLiteral("brimora.startMinimizedToMenuBar"), false));
    EXPECT_TRUE(reread.boolValue(QStringLiteral("brimora.hideDockIcon"), false));
}

TEST(LifecyclePreferences, LaunchAtLoginWritesAndRemovesTheAutostartEntry)
{
    Preferences p;
    auto prefs = p.make();
    prefs->setLaunchAtLogin(true);
    EXPECT_TRUE(prefs->launchAtLoginEnabled());
    EXPECT_FALSE(prefs->launchAtLoginRequiresApproval());
    EXPECT_EQ(prefs->launchAtLoginStatusNote(), std::nullopt);
    QFile entry(p.autostart + QStringLiteral("/brimora.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains("Exec=\"/opt/b r/brimora\"\n"));

    // An entry switched off by the desktop's own settings does not count.
    entry.close();
    ASSERT_TRUE(entry.open(QIODevice::Append));
    entry.write("Hidden=true\n");
    entry.close();
    // The file was changed behind the object's back, so the status has to be read again before it
    // is checked.
    prefs->refreshLaunchAtLoginStatus();
    EXPECT_FALSE(prefs->launchAtLoginEnabled());

    prefs->setLaunchAtLogin(false);
    EXPECT_FALSE(entry.exists());
    EXPECT_FALSE(prefs->launchAtLoginEnabled());
}

TEST(LifecyclePreferences, AFailedRegistrationLeavesItsReasonAsTheNote)
{
    Preferences p;
    // A plain file at this path stops a folder from being created there, even when the tests run
    // as root, which a permission bit would not.
    QFile blocker(p.autostart); // a file where the autostart folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto prefs = p.make();
    prefs->setLaunchAtLogin(true);
    EXPECT_FALSE(prefs->launchAtLoginEnabled());
    ASSERT_TRUE(prefs->launchAtLoginStatusNote().has_value());
    EXPECT_FALSE(prefs->launchAtLoginStatusNote()->isEmpty());
    // The next successful change clears it.
    blocker.remove();
    prefs->setLaunchAtLogin(true);
    EXPECT_EQ(prefs->launchAtLoginStatusNote(), std::nullopt);
}

TEST(LoginItemEntry, QuotesTheProgramPath)
{
    EXPECT_EQ(LoginItem::execLine(QStringLiteral("/usr/bin/brimora")), QStringLiteral("\"/usr/bin/brimora\""));
    // Two layers of escaping meet here. Quoting puts a backslash before $ and ", and the desktop
    // file's string rules double that backslash, so $ ends up as \\$ in the entry. A percent sign
    // is doubled because a single one starts a field code.
    EXPECT_EQ(LoginItem::execLine(QStringLiteral("/a$b/100%/x\"y")), QStringLiteral("\"/a\\\\$b/100%%/x\\\\\"y\""));
}

TEST(Relaunch, QuitsOnlyOnceTheNewProcessRunsAndTellsItWhomToWaitFor)
{
    int quits = 0;
    // A program that cannot start must leave the running app alone: the result carries an error
    // text and the quit callback is not called.
    const auto failed = startReplacementInstance(QStringLiteral("/nonexistent/brimora"), {}, [&] { ++quits; });
    ASSERT_FALSE(failed.has_value());
    EXPECT_FALSE(failed.error().isEmpty());
    EXPECT_EQ(quits, 0);

    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("pid"));
    // The callback only counts, so this process lives on to read what the child wrote. The child's
    // shell echoes the variable it inherited into the file.
    const auto started = startReplacementInstance(QStringLiteral("/bin/sh"),
                                                  {QStringLiteral("-c"), QStringLiteral("echo $BRIMORA_RELAUNCH_WAIT_PID > '%1'").arg(out)},
                                                  [&] { ++quits; });
    ASSERT_TRUE(started.has_value());
    EXPECT_EQ(quits, 1);
    QFile file(out);
    // The shell creates the file before echo writes to it, so existence alone would let the read
    // come too early.
    ASSERT_TRUE(waitUntil([&] { return file.exists() && file.size() > 0; }));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().trimmed().toLongLong(), QCoreApplication::applicationPid());
}

TEST(PrivateFolder, RefusesLinksAndForeignFoldersAndTightensOurOwn)
{
    QTemporaryDir dir;
    const QString made = dir.filePath(QStringLiteral("new"));
    ASSERT_TRUE(PrivateFolder::ensurePrivateDirectory(made, true).has_value());
    EXPECT_EQ(QFileInfo(made).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther), 0);

    const QString open = dir.filePath(QStringLiteral("open"));
    QDir().mkpath(open);
    // Permissions are set explicitly because those given by mkpath depend on the umask. Others can
    // read and enter the folder until the call below tightens it.
    QFile::setPermissions(open, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                    | QFileDevice::ReadOther | QFileDevice::ExeOther);
    ASSERT_TRUE(PrivateFolder::ensurePrivateDirectory(open, false).has_value());
    EXPECT_EQ(QFileInfo(open).permissions() & QFileDevice::ReadOther, 0);

    const QString link = dir.filePath(QStringLiteral("link"));
    // The link points to the folder accepted above, so the refusal can only come from its being a
    // link.
    ASSERT_TRUE(QFile::link(made, link));
    EXPECT_FALSE(PrivateFolder::ensurePrivateDirectory(link, true).has_value());
    EXPECT_FALSE(PrivateFolder::ensurePrivateDirectory(dir.filePath(QStringLiteral("missing")), false).has_value());
    // Giving a folder to another user takes root, so other runs skip this case.
    if (::getuid() == 0) {
        const QString foreign = dir.filePath(QStringLiteral("foreign"));
        QDir().mkpath(foreign);
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        EXPECT_FALSE(PrivateFolder::ensurePrivateDirectory(foreign, false).has_value());
    }
}

} // namespace LifecyclePreferencesTestFile
