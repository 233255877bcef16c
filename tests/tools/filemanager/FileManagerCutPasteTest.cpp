// The cut marks file managers put on the clipboard, the page's status line,
// and the page's checks of the grant while it is missing.
#include "tools/filemanager/FileManagerCut.h"
#include "tools/filemanager/FileManagerCutPaste.h"
#include "tools/filemanager/FileManagerCutPasteView.h"

#include "platform/SettingsStore.h"
#include "shell/settings/ScriptedPermissionProbe.h"
#include "support/TempHome.h"
#include "tools/clipboard/ClipboardMimeData.h"
#include "ui/controls/StudioSwitch.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace FileManagerCutPasteTestFile {

namespace {

const QString kde = FileManagerCut::kdeCutSelection;
const QString gnome = ClipboardMimeTypes::gnomeCopiedFiles;
const QString uris = ClipboardMimeTypes::uriList;

} // namespace

// Each row hands cutFiles the offered type names and three payloads, and nullopt stands for a
// payload that is not supplied. The expected nullopt means the clipboard holds no cut, so a copy,
// plain text and a cut without local files all end the same way.
TEST(FileManagerCut, MarksOfCutFiles)
{
    using Bytes = std::optional<QByteArray>;
    const QList<QUrl> ab{QUrl(QStringLiteral("file:///tmp/a")), QUrl(QStringLiteral("file:///tmp/b"))};
    const QByteArray abList = "file:///tmp/a\r\nfile:///tmp/b\r\n";
    struct Case {
        const char* name;
        QStringList targets;
        Bytes kdeMark, gnomeList, uriList;
        std::optional<QList<QUrl>> expected;
    };
    // The NUL rows pass their lengths because building a QByteArray from a bare literal would stop
    // at the NUL. The mark is 2 bytes, and the list is 13 + 2 + 13 + 1 = 29.
    const Case cases[] = {
        {"KDE mark 1 with URIs (PCManFM, Dolphin)", {uris, gnome, kde}, "1", std::nullopt, abList, ab},
        // PCManFM ends both with a NUL byte.
        {"KDE mark and URIs with a trailing NUL", {uris, kde}, QByteArray("1\0", 2), std::nullopt,
         QByteArray("file:///tmp/a\r\nfile:///tmp/b\0", 29), ab},
        {"KDE mark 0 is a copy", {uris, gnome, kde}, "0", std::nullopt, abList, std::nullopt},
        // Where the KDE type is offered, the GNOME list is never looked at.
        {"KDE mark 0 wins over a GNOME cut", {uris, gnome, kde}, "0", "cut\nfile:///tmp/a", abList, std::nullopt},
        {"GNOME cut (Nautilus, Nemo, Caja)", {gnome}, std::nullopt, "cut\nfile:///tmp/a\nfile:///tmp/b", std::nullopt, ab},
        {"GNOME cut with a trailing newline", {gnome, uris}, std::nullopt, "cut\nfile:///tmp/a\nfile:///tmp/b\n", abList, ab},
        {"GNOME copy", {gnome, uris}, std::nullopt, "copy\nfile:///tmp/a", abList, std::nullopt},
        {"GNOME cut of nothing", {gnome}, std::nullopt, "cut\n", std::nullopt, std::nullopt},
        {"a URI list alone is no cut", {uris}, std::nullopt, std::nullopt, abList, std::nullopt},
        {"text is no cut", {QStringLiteral("UTF8_STRING")}, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"KDE cut of no local file", {uris, kde}, "1", std::nullopt, "https://example.com/\r\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileManagerCut::cutFiles(c.targets, c.kdeMark, c.gnomeList, c.uriList), c.expected);
    }
    // The KDE type settles the matter even when the GNOME type is offered too, so the GNOME list
    // is wanted only when it is offered without the KDE type.
    EXPECT_FALSE(FileManagerCut::needsGnomeList({uris, gnome, kde}));
    EXPECT_TRUE(FileManagerCut::needsGnomeList({gnome}));
    EXPECT_FALSE(FileManagerCut::needsGnomeList({uris}));
}

// The arguments are the switch, the running observer and a pending cut, in that order of
// precedence. A paused page says so even with a cut pending, and a stopped observer also hides the
// pending cut.
TEST(FileManagerCut, StatusLineFollowsSwitchObserverAndCut)
{
    using Dot = FileManagerStatus::Dot;
    EXPECT_EQ(fileManagerStatus(false, true, true).dot, Dot::secondary);
    EXPECT_TRUE(fileManagerStatus(false, true, true).text.startsWith(QStringLiteral("Paused")));
    EXPECT_EQ(fileManagerStatus(true, false, true).dot, Dot::orange);
    EXPECT_TRUE(fileManagerStatus(true, false, true).text.startsWith(QStringLiteral("Accessibility permission required")));
    EXPECT_EQ(fileManagerStatus(true, true, true).dot, Dot::orange);
    EXPECT_TRUE(fileManagerStatus(true, true, true).text.startsWith(QStringLiteral("Cut pending")));
    EXPECT_EQ(fileManagerStatus(true, true, false).dot, Dot::green);
    EXPECT_TRUE(fileManagerStatus(true, true, false).text.startsWith(QStringLiteral("Ready")));
}

namespace {

class FileManagerCutPastePage : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Members are built in the order they are declared, so the folder has to come before the
    // settings file inside it, and the settings before the service that holds a pointer to them.
    SettingsStore settings{dir.filePath(QStringLiteral("settings.conf"))};
    std::shared_ptr<ScriptedPermissionProbe> probe = ScriptedPermissionProbe::install();
    // Trust comes from the shared probe, as in the program.
    FileManagerCutPaste service{FileManagerCutPaste::Services{.settings = &settings}};

    // The destructor body runs before any member is destroyed, so the probe is uninstalled while
    // the service still exists.
    ~FileManagerCutPastePage() override { ScriptedPermissionProbe::uninstall(); }
};

} // namespace

TEST_F(FileManagerCutPastePage, AGrantGivenWhileThePageShowsMakesItReadyAndTheSwitchPauses)
{
    // No grant has been scripted yet, so this start has to leave the tap inactive. Everything
    // below relies on that beginning.
    service.startTap();
    ASSERT_FALSE(service.isTapActive());
    FileManagerCutPasteView view(StudioPageContext::shared(), service);
    view.resize(900, 500);
    view.show();
    EXPECT_EQ(view.status().dot, FileManagerStatus::Dot::orange);
    EXPECT_TRUE(view.statusLabel()->text().startsWith(QStringLiteral("Accessibility permission required")));

    QElapsedTimer shown;
    shown.start();
    // A check of the grant refused in the meantime changes nothing.
    const int refusedChecksMs = FileManagerCutPasteView::pollIntervalMs * 5 / 4;
    // Waiting one and a quarter poll intervals lets at least one interval pass in full while the
    // grant is still refused. The timeout is a second longer than the time waited for.
    ASSERT_TRUE(waitUntil([&] { return shown.elapsed() >= refusedChecksMs; }, refusedChecksMs + 1000));
    EXPECT_FALSE(service.isTapActive());
    // Only the probe's answer changes here. The test does not call startTap() again, so the tap
    // has to come up through the program's own checks.
    probe->answer(Permission::accessibility, PermissionStatus::granted);
    QElapsedTimer granted;
    granted.start();
    // The wait allows 4000 ms although 2000 is the limit, so a late start fails on the next line
    // with its measured time.
    ASSERT_TRUE(waitUntil([&] { return service.isTapActive(); }, 4000));
    EXPECT_LE(granted.elapsed(), 2000);
    EXPECT_EQ(view.status().dot, FileManagerStatus::Dot::green);
    EXPECT_TRUE(view.statusLabel()->text().startsWith(QStringLiteral("Ready")));

    view.enabledSwitch()->click();
    EXPECT_FALSE(service.isEnabled());
    EXPECT_FALSE(service.isTapActive());
    // The fallback is true, so a key that was never written would fail here. Only a stored false
    // passes.
    EXPECT_FALSE(settings.boolValue(FileManagerCutPaste::enabledKey, true));
    EXPECT_EQ(view.status().dot, FileManagerStatus::Dot::secondary);
    EXPECT_TRUE(view.statusLabel()->text().startsWith(QStringLiteral("Paused")));
}

} // namespace FileManagerCutPasteTestFile
