// The shipped program's window manager page on a private desktop, read the
// way a screen reader does, with a helper program's window active first and
// another X client holding keys; pictures of the page go to
// <build dir>/review/windows/ for a person to look at.
#include "shell/home/AccessibilityProbe.h"

#include "menubar/FixtureProcess.h"
#include "platform/Workspace.h"
#include "services/hotkeys/HotKeyDesktop.h"
#include "support/BrimoraProcess.h"
#include "support/TempHome.h"
#include "support/X11Probe.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace WindowPageProgramDesktopTestFile {

namespace {

using Node = AccessibilityProbe::Node;

// Expected tile order as well as the expected names: the first test compares this whole list with
// what the page shows, so a moved tile fails just as a missing one does.
const QStringList tileTitles{"Left Half", "Right Half", "Top Half", "Bottom Half", "Top Left", "Top Right",
                             "Bottom Left", "Bottom Right", "Maximize", "Maximize Height", "Center", "Make Larger",
                             "Make Smaller", "Next Display", "Previous Display", "Restore"};

// Each test starts its own program against this fixture's home. The checks then run in two steps:
// waitFor polls the accessibility bus and leaves the last snapshot in tree, and names or
// recorderNames read that snapshot without polling again.
class WindowPageInTheProgram : public ::testing::Test {
protected:
    TempHome home;
    X11Probe x11;
    AccessibilityProbe a11y;
    FixtureWindow fixture{{QStringLiteral("--class"), QStringLiteral("WindowPageHelper")}};
    // Last snapshot read from the bus, empty until the first wait. It goes stale as soon as the
    // program changes, so a check after a key or a press needs a new waitFor or an explicit
    // a11y.tree call first.
    std::optional<Node> tree;

    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        ASSERT_TRUE(a11y.connected());
        ASSERT_FALSE(fixture.window().isEmpty()) << "the helper window did not map";
        // Makes Qt put its widgets on the accessibility bus even when no screen reader is running.
        // It has to be set before a test body starts the program; TearDown takes it out again so
        // that later tests don't see it.
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        home.setSetting(QStringLiteral("brimora.onboardingCompleted.v1"), QStringLiteral("true"));
        // The page's header names the application used before Brimora, so the helper must be the
        // active window before the program starts. With --sync, xdotool returns only once the
        // window is active.
        ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), fixture.window()}));
    }
    void TearDown() override { qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"); }

    // Returns the node that passed the test, or nothing on a timeout. The snapshot it came from
    // stays in tree, which is why names can be called straight after a successful wait.
    std::optional<Node> waitFor(const BrimoraProcess& app, const std::function<bool(const Node&)>& test,
                                int timeoutMs = 20000)
    {
        return a11y.waitForShowing(app.pid(), test, tree, timeoutMs);
    }
    // The name is captured by value because the returned function outlives the argument. The role
    // isn't looked at, so a label with the same text matches too; press and the switch lookup test
    // the role themselves.
    static std::function<bool(const Node&)> named(const QString& name)
    {
        return [name](const Node& n) { return n.name == name; };
    }
    // Waits for the control to show before pressing it, and gives false on a timeout as well as on
    // a failed press. Where several controls share role and name, the one the wait returns is
    // pressed.
    bool press(const BrimoraProcess& app, const QString& role, const QString& name)
    {
        const auto node = waitFor(app, [&](const Node& n) { return n.role == role && n.name == name; });
        return node && a11y.press(*node);
    }
    // The showing nodes' names that the test picks, in tree order.
    QStringList names(const std::function<bool(const Node&)>& test) const
    {
        QStringList found;
        if (tree)
            for (const Node* n : AccessibilityProbe::find(*tree, [&](const Node& n) { return n.showing && test(n); }))
                found << n->name;
        return found;
    }
    // The recorders are the push buttons whose name is a Super+Alt combination, an empty recorder's text, or a
    // listening one's.
    QStringList recorderNames() const
    {
        // The prefix is only Super+, so a recorder with other modifiers is still listed and fails
        // the caller's stricter check instead of vanishing. An empty or listening recorder keeps
        // its place too, so the count stays 16 after one is cleared.
        return names([](const Node& n) {
            return n.role == QStringLiteral("push button")
                   && (n.name.startsWith(QStringLiteral("Super+")) || n.name == QStringLiteral("Record…")
                       || n.name == QStringLiteral("Press keys…"));
        });
    }
    // Keys typed go where the X focus is, and the window manager hands it to
    // the Studio window some time after the page is on the accessibility bus.
    ::testing::AssertionResult keysReach(const BrimoraProcess& app) const
    {
        if (waitUntil([&] { return x11.focusedPid() == app.pid(); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the focus is with pid " << x11.focusedPid().value_or(0);
    }
    // Reads the tree anew for a failure message: after a key is sent, the snapshot left by the
    // last waitFor still shows the recorder listening.
    QString recordersNow(const BrimoraProcess& app)
    {
        tree = a11y.tree(app.pid());
        return recorderNames().join(QStringLiteral(", "));
    }
    QByteArray storedShortcuts() const
    {
        // A new QSettings for each call, so that a poll picks up what the program, another
        // process, has written since. A missing key gives an empty array.
        QSettings stored(home.settingsFile(), QSettings::IniFormat);
        return stored.value(QStringLiteral("windows.shortcuts")).toByteArray();
    }
    quint32 studioWindow(const BrimoraProcess& app) const
    {
        // The page's window is taken to be the program's largest, and the poll goes on until its
        // area passes 120000 pixels: a 300 by 300 window, at 90000, isn't enough. After a timeout
        // the result is the largest window found, or 0 if there was none.
        quint32 window = 0;
        waitUntil([&] {
            int largest = 0;
            for (quint32 w : x11.viewableClientWindows(app.pid())) {
                const QSize size = x11.size(w);
                if (size.width() * size.height() > largest) {
                    largest = size.width() * size.height();
                    window = w;
                }
            }
            return largest > 400 * 300;
        });
        return window;
    }
    static bool superAltHeldElsewhere(quint32 keysym)
    {
        // X refuses a key grab only when a different client has the key, so the question is asked
        // over a connection of its own. The keysym must exist on the current keyboard layout,
        // since its keycode is used without a check.
        OtherXClient probe;
        const X11HotKeyKeymap keymap = probe.keymap();
        const X11ModifierMasks masks = keymap.modifierMasks();
        return probe.heldElsewhere(*keymap.keycodeFor(keysym), quint16(masks.super | masks.alt));
    }
};

} // namespace

TEST_F(WindowPageInTheProgram, ShowsSixteenTilesWithTheirDefaultsNamingTheHelperInLightAndDark)
{
    // The expected header is built from the name the workspace reports for the helper's process,
    // so the test doesn't depend on how the helper is titled.
    const auto helper = Workspace::shared().runningApplication(fixture.pid());
    ASSERT_TRUE(helper && !helper->localizedName.isEmpty());
    const QString folder =
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../review/windows")).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));

    for (const QString& appearance : {QStringLiteral("light"), QStringLiteral("dark")}) {
        home.setSetting(QStringLiteral("brimora.appearance"), appearance);
        // Needed again on the second turn, because the first program's window was in front in the
        // meantime. The appearance is written before the program starts, and each turn has a
        // program of its own.
        ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), fixture.window()}));
        BrimoraProcess app(home);
        app.start({QStringLiteral("--tool"), QStringLiteral("windows.window-manager")});
        const QString header = QStringLiteral("Shortcuts act on %1.").arg(helper->localizedName);
        ASSERT_TRUE(waitFor(app, [&](const Node& n) { return n.name.startsWith(header); }))
            << appearance.toStdString();
        // Labels are left out because a tile's title can be on the bus a second time as plain
        // text, which would put the same name in the list twice.
        EXPECT_EQ(names([](const Node& n) { return tileTitles.contains(n.name) && n.role != QStringLiteral("label"); }),
                  tileTitles);
        const QStringList recorders = recorderNames();
        // Has to stop the test when it fails, as first and last need a list that isn't empty.
        ASSERT_EQ(recorders.size(), 16);
        EXPECT_EQ(recorders.first(), QStringLiteral("Super+Alt+←"));
        EXPECT_EQ(recorders.last(), QStringLiteral("Super+Alt+Backspace"));
        for (const QString& recorder : recorders)
            EXPECT_TRUE(recorder.startsWith(QStringLiteral("Super+Alt+"))) << recorder.toStdString();

        const quint32 window = studioWindow(app);
        ASSERT_NE(window, 0u);
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(window).toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(QStringLiteral("%1/page-%2.png").arg(folder, appearance)));
        // Light and dark differ where the page shows.
        const QColor corner = shot.pixelColor(shot.width() - 20, shot.height() - 20);
        // One comparison serves both turns: the light page must be above 128 on the scale of 0 to
        // 255, and the dark page must be at 128 or below.
        EXPECT_EQ(corner.lightness() > 128, appearance == QStringLiteral("light")) << corner.name().toStdString();
    }
}

TEST_F(WindowPageInTheProgram, ClearedRestoreFreesTheKeyAcrossARestartAndRestoreDefaultsTakesItBack)
{
    // An X keysym, not a keycode: the keycode depends on the keyboard layout and is looked up in
    // the keymap where it's needed.
    constexpr quint32 backspace = 0xff08;
    {
        BrimoraProcess app(home);
        app.start({QStringLiteral("--tool"), QStringLiteral("windows.window-manager")});
        ASSERT_TRUE(waitFor(app, named(QStringLiteral("Super+Alt+Backspace"))));
        // Shows that the program really held the key at first; without this, the helper's grab
        // further down would prove nothing about the key having been freed.
        ASSERT_TRUE(waitUntil([] { return superAltHeldElsewhere(backspace); }));
        ASSERT_TRUE(press(app, QStringLiteral("push button"), QStringLiteral("Super+Alt+Backspace")));
        ASSERT_TRUE(waitFor(app, named(QStringLiteral("Press keys…"))));
        // The order matters here: the recorder must be listening and the program must have the X
        // focus before the key is sent, or BackSpace would go to another window.
        ASSERT_TRUE(keysReach(app));
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("BackSpace")}));
        // Also holds the first program open until the cleared shortcut is on disk, since the
        // second program can know of it only from there.
        ASSERT_TRUE(waitUntil([&] { return storedShortcuts().contains(R"("restore":null)"); }))
            << "stored: " << storedShortcuts().toStdString() << "; recorders now: " << recordersNow(app).toStdString();
    }
    BrimoraProcess app(home);
    app.start({QStringLiteral("--tool"), QStringLiteral("windows.window-manager")});
    // The cleared recorder has no combination to wait for, so the first tile's default tells that
    // the page is up. Restore is the last tile, which is why the last recorder must be the empty
    // one.
    ASSERT_TRUE(waitFor(app, named(QStringLiteral("Super+Alt+←"))));
    EXPECT_EQ(recorderNames().size(), 16);
    EXPECT_EQ(recorderNames().last(), QStringLiteral("Record…"));
    {
        // A helper X client can take the freed combination while it runs.
        OtherXClient holder;
        const X11HotKeyKeymap keymap = holder.keymap();
        const X11ModifierMasks masks = keymap.modifierMasks();
        EXPECT_TRUE(holder.grab(*keymap.keycodeFor(backspace), quint16(masks.super | masks.alt)));
    }
    // Once it let go, the defaults come back and are grabbed again.
    ASSERT_TRUE(press(app, QStringLiteral("push button"), QStringLiteral("Restore Defaults")));
    // Only departures from the defaults are stored, so going back to them leaves an empty set of
    // changes rather than sixteen written combinations.
    EXPECT_TRUE(waitUntil([&] { return storedShortcuts() == R"({"changes":{}})"; })) << storedShortcuts().toStdString();
    EXPECT_TRUE(waitUntil([] { return superAltHeldElsewhere(backspace); }));
    EXPECT_TRUE(waitFor(app, named(QStringLiteral("Super+Alt+Backspace"))));
}

TEST_F(WindowPageInTheProgram, AComboAnotherClientHoldsShowsAsAConflictUntilShortcutsAreSwitchedOff)
{
    // Super+Alt+Y: held by a helper client before the recording. Its grab
    // leaves out the Num Lock variant, so the combination typed with Num Lock
    // on still reaches the recorder, while Brimora's grab of every variant fails.
    OtherXClient holder;
    const X11HotKeyKeymap keymap = holder.keymap();
    const X11ModifierMasks masks = keymap.modifierMasks();
    ASSERT_TRUE(holder.grab(*keymap.keycodeFor('y'), quint16(masks.super | masks.alt)));
    // The Num_Lock key toggles, so it's pressed only if the lock was off, and pressed once more
    // after the combination to leave the keyboard as it was.
    const bool numLockWasOn = holder.numLockOn();

    BrimoraProcess app(home);
    app.start({QStringLiteral("--tool"), QStringLiteral("windows.window-manager")});
    ASSERT_TRUE(press(app, QStringLiteral("push button"), QStringLiteral("Super+Alt+←")));
    ASSERT_TRUE(waitFor(app, named(QStringLiteral("Press keys…"))));
    ASSERT_TRUE(keysReach(app));
    if (!numLockWasOn) {
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")}));
    }
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("super+alt+y")}));
    if (!numLockWasOn) {
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")}));
    }
    const QString line = QStringLiteral("Some shortcuts conflict with another app: Left Half");
    ASSERT_TRUE(waitFor(app, named(line)));
    EXPECT_EQ(recorderNames().first(), QStringLiteral("Super+Alt+Y"));

    const QString switchName = QStringLiteral("Enable Global Window Shortcuts");
    // The role test keeps a label with the switch's text from being picked in place of the switch.
    const auto isSwitch = [&](const Node& n) { return n.name == switchName && n.role != QStringLiteral("label"); };
    auto toggle = waitFor(app, isSwitch);
    ASSERT_TRUE(toggle && a11y.press(*toggle));
    // waitFor can only wait for something to appear. To see the line go, the tree is read again on
    // each poll and searched for it.
    EXPECT_TRUE(waitUntil([&] {
        tree = a11y.tree(app.pid());
        return names(named(line)).isEmpty();
    }));
    toggle = waitFor(app, isSwitch);
    ASSERT_TRUE(toggle && a11y.press(*toggle));
    // The helper client keeps its grab until the test ends, so switching the shortcuts on again
    // runs into the same conflict.
    EXPECT_TRUE(waitFor(app, named(line)));
}

TEST_F(WindowPageInTheProgram, RememberedRowsFollowTheStoreAndTheirButtonsChangeIt)
{
    // The rows are seeded out of display order: beta is stored first and has the highest
    // updatedAt, yet the page must show both Alpha rows before it. The adjacent literals join into
    // a single JSON value.
    home.setSetting(
        QStringLiteral("windows.appMemory.v1"),
        QStringLiteral(
            R"({"rules":[{"bundleID":"beta","appName":"beta","action":"leftHalf","displayContext":"singleDisplay","updatedAt":3},)"
            R"({"bundleID":"alpha","appName":"Alpha","action":"center","displayContext":"singleDisplay","updatedAt":1},)"
            R"({"bundleID":"alpha","appName":"Alpha","action":"maximize","displayContext":"multiDisplay","updatedAt":2}],)"
            R"("mutedApps":[{"bundleID":"gamma","appName":"Gamma"}]})"));
    BrimoraProcess app(home);
    app.start({QStringLiteral("--tool"), QStringLiteral("windows.window-manager")});
    ASSERT_TRUE(waitFor(app, named(QStringLiteral("beta"))));
    const QStringList shown{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("External Display"),
                            QStringLiteral("Single Display")};
    EXPECT_EQ(names([&](const Node& n) { return shown.contains(n.name); }),
              (QStringList{"Alpha", "External Display", "Alpha", "Single Display", "beta", "Single Display"}));

    const auto stored = [&] {
        QSettings settings(home.settingsFile(), QSettings::IniFormat);
        return settings.value(QStringLiteral("windows.appMemory.v1")).toByteArray();
    };
    // Three rows have a button of this name. That the multiDisplay rule is the one to go shows
    // that the first row, Alpha on External Display, was pressed.
    ASSERT_TRUE(press(app, QStringLiteral("push button"), QStringLiteral("Remove rule")));
    EXPECT_TRUE(waitUntil([&] { return !stored().contains("multiDisplay"); })) << stored().toStdString();
    EXPECT_TRUE(stored().contains(R"("bundleID":"beta")"));
    ASSERT_TRUE(press(app, QStringLiteral("push button"), QStringLiteral("Enable reminders again")));
    // Gamma was the only muted application, so the list must be left empty.
    EXPECT_TRUE(waitUntil([&] { return stored().contains(R"("mutedApps":[])"); })) << stored().toStdString();
}

} // namespace WindowPageProgramDesktopTestFile
