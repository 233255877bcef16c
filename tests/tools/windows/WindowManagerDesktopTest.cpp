/*
 * Drives a WindowManager on a live X display and judges it by window frames read back from
 * outside. SetUp puts a helper program's window in a known place, makeManager builds a manager on
 * the process-wide registry and workspace, and the tests then act through xdotool, wmctrl or
 * perform(). Moves and activations finish some time after they are asked for, so a test waits for
 * the outcome before the next step relies on it. Key grabs belong to the whole display: another
 * client's grab must exist before start() to be met as a conflict.
 */
#include "menubar/FixtureProcess.h"
#include "platform/SettingsStore.h"
#include "platform/Workspace.h"
#include "capture/AreaSelectionPrinters.h"
#include "recording/overlay/OtherApplication.h"
#include "services/hotkeys/GlobalHotKeyRegistry.h"
#include "services/hotkeys/HotKeyDesktop.h"
#include "tools/windows/OuterFrame.h"
#include "tools/windows/WindowManager.h"

#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace WindowManagerDesktopTestFile {

namespace {

// The service over the real registry, workspace and windows, with its toasts
// collected instead of shown.
class WindowManagerOnDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(fixture.window().isEmpty()) << "the fixture window did not map";
        id = fixture.window().toUInt();
        area = QRectF(desktop::workArea());
        ASSERT_FALSE(area.isEmpty());
        // Away from the left edge, so the first half press is not aligned.
        desktop::run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), desktop::hex(id),
                                                QStringLiteral("-e"), QStringLiteral("0,400,200,700,500")});
        // wmctrl only asks for the move, so the test waits for it; 390 leaves ten pixels of play
        // under the requested 400.
        ASSERT_TRUE(waitUntil([&] { return outerFrame(id).left() >= 390; }));
    }

    // Managers of one test share `settings`, so a second one starts from what the first stored.
    // The toast callback keeps `this`, so a manager must not outlive the fixture.
    std::unique_ptr<WindowManager> makeManager()
    {
        WindowManager::Environment env = WindowManager::Environment::system();
        env.showToast = [this](const WindowManager::Toast& toast) { toasts.append(toast.title); };
        return std::make_unique<WindowManager>(settings, GlobalHotKeyRegistry::shared(), Workspace::shared(), env);
    }
    bool activateFixture()
    {
        desktop::xdotool({QStringLiteral("windowactivate"), desktop::hex(id)});
        // Asks Workspace rather than the X server, since the manager is built on that same
        // Workspace and the test must not run ahead of it.
        return waitUntil([&] { return Workspace::shared().frontmostApplicationPID() == fixture.pid(); });
    }
    // The frame reached within a pixel, waited for.
    bool frameBecomes(const QRectF& expected, int timeoutMs = 5000)
    {
        return waitUntil(
            [&] {
                const QRectF f = outerFrame(id);
                return std::abs(f.x() - expected.x()) <= 1 && std::abs(f.y() - expected.y()) <= 1 &&
                       std::abs(f.width() - expected.width()) <= 1 && std::abs(f.height() - expected.height()) <= 1;
            },
            timeoutMs);
    }
    QRectF leftPart(double fraction) const
    {
        // Rounded to whole pixels: two thirds of a 1000 pixel wide area is 667.
        return {area.x(), area.y(), std::round(area.width() * fraction), area.height()};
    }

    QTemporaryDir dir;
    // Declared after `dir`, whose path it needs and which must outlast it.
    SettingsStore settings{dir.filePath(QStringLiteral("b.conf"))};
    FixtureWindow fixture{{QStringLiteral("--class"), QStringLiteral("WindowManagerFixture")}};
    quint32 id = 0;
    QRectF area;
    QStringList toasts;
};

} // namespace

TEST_F(WindowManagerOnDesktop, LeftHalfKeyCyclesTheFractionsAndBackspaceRestoresDespiteAHeldUpArrow)
{
    OtherXClient other;
    ASSERT_TRUE(other.connected());
    const X11HotKeyKeymap keymap = other.keymap();
    const auto up = keymap.keycodeFor(0xff52);
    ASSERT_TRUE(up);
    const X11ModifierMasks masks = keymap.modifierMasks();
    // An X key grab matches the exact modifier state, lock keys included, so each lock variant is
    // grabbed to hold the arrow whatever locks are on.
    for (quint16 mask : x11LockVariants(quint16(masks.super | masks.alt), masks.numLock))
        ASSERT_TRUE(other.grab(*up, mask));

    auto manager = makeManager();
    manager->start();
    // One refused key is reported as a conflict of its own action and leaves the others working,
    // which the presses below rely on.
    EXPECT_EQ(manager->hotKeys().conflictedActions(), QSet<WindowAction>{WindowAction::topHalf});
    ASSERT_TRUE(activateFixture());
    const QRectF before = outerFrame(id);

    // Waiting for each frame before the next press lets every press start from the place the last
    // one reached. After 3/4 the cycle goes on with the small fractions, 1/3 and 1/4.
    for (double fraction : {1.0 / 2, 2.0 / 3, 3.0 / 4, 1.0 / 3, 1.0 / 4}) {
        desktop::xdotool({QStringLiteral("key"), QStringLiteral("super+alt+Left")});
        EXPECT_TRUE(frameBecomes(leftPart(fraction))) << fraction << ": " << ::testing::PrintToString(outerFrame(id));
    }
    // Restore goes back past all five presses to the frame before the first, not to the previous
    // fraction.
    desktop::xdotool({QStringLiteral("key"), QStringLiteral("super+alt+BackSpace")});
    EXPECT_TRUE(frameBecomes(before)) << ::testing::PrintToString(outerFrame(id)) << " instead of " << ::testing::PrintToString(before);
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(WindowManagerOnDesktop, StoredRemovalAndTheMasterSwitchDecideWhatIsGrabbed)
{
    settings.setData(QStringLiteral("windows.shortcuts"), R"({"changes":{"restore":null}})");
    {
        auto manager = makeManager();
        manager->start();
        // The null entry removes restore's key instead of falling back to its default, so 15 of
        // the 16 defaults remain.
        EXPECT_EQ(manager->hotKeys().registeredActions().size(), 15);
        EXPECT_TRUE(manager->hotKeys().conflictedActions().isEmpty());
        // Backspace with Super+Alt is free for another client.
        OtherXClient other;
        const X11HotKeyKeymap keymap = other.keymap();
        const X11ModifierMasks masks = keymap.modifierMasks();
        EXPECT_TRUE(other.grab(*keymap.keycodeFor(0xff08), quint16(masks.super | masks.alt)));
        // Takes effect without a restart: the grabs are released at once, and the choice is stored
        // for the next manager.
        manager->preferences().setShortcutsEnabled(false);
        EXPECT_TRUE(manager->hotKeys().registeredActions().isEmpty());
        EXPECT_TRUE(manager->hotKeys().conflictedActions().isEmpty());
        // Left with Super+Alt went back to the server.
        EXPECT_TRUE(other.grab(*keymap.keycodeFor(0xff51), quint16(masks.super | masks.alt)));
    }
    auto restarted = makeManager();
    restarted->start();
    EXPECT_FALSE(restarted->preferences().shortcutsEnabled());
    EXPECT_TRUE(restarted->hotKeys().registeredActions().isEmpty());
}

TEST_F(WindowManagerOnDesktop, ToolPageActsOnThePreviousApplicationAndReportsWhatItCannotDo)
{
    QWidget own;
    own.setWindowTitle(QStringLiteral("Brimora window"));
    own.resize(400, 300);
    own.show();
    ASSERT_TRUE(waitUntil([&] { return own.winId() && outerFrame(quint32(own.winId())).width() > 0; }));
    // Brimora in front at creation: no previous application.
    desktop::xdotool({QStringLiteral("windowactivate"), desktop::hex(quint32(own.winId()))});
    // Must hold before makeManager, or the manager could find the helper program in front when it
    // is created.
    ASSERT_TRUE(waitUntil([&] {
        return Workspace::shared().frontmostApplicationPID() == qint32(QCoreApplication::applicationPid());
    }));
    auto manager = makeManager();
    manager->perform(WindowAction::leftHalf, true);
    EXPECT_EQ(toasts, QStringList{QStringLiteral("No previous app window found")});

    ASSERT_TRUE(activateFixture());
    // The manager learns of the activation by itself; going back to our own window before that
    // would leave it no previous application.
    ASSERT_TRUE(waitUntil([&] { return manager->previousAppPID() == fixture.pid(); }));
    desktop::xdotool({QStringLiteral("windowactivate"), desktop::hex(quint32(own.winId()))});
    ASSERT_TRUE(waitUntil([&] {
        return Workspace::shared().frontmostApplicationPID() == qint32(QCoreApplication::applicationPid());
    }));
    manager->perform(WindowAction::maximize, true);
    EXPECT_TRUE(frameBecomes(area)) << ::testing::PrintToString(outerFrame(id));
    // Our window is 400 wide and in front; staying under 500 shows that maximize went to the
    // previous application instead.
    EXPECT_LT(outerFrame(quint32(own.winId())).width(), 500);

    const QRectF placed = outerFrame(id);
    // Shifts the window by 40 pixels behind the manager's back; -1 keeps width and height.
    desktop::run(QStringLiteral("wmctrl"),
                 {QStringLiteral("-i"), QStringLiteral("-r"), desktop::hex(id), QStringLiteral("-e"),
                  QStringLiteral("1,%1,%2,-1,-1").arg(placed.x() + 40).arg(placed.y() + 40)});
    ASSERT_TRUE(waitUntil([&] { return outerFrame(id).x() >= placed.x() + 30; }));
    toasts.clear();
    manager->perform(WindowAction::restore, true);
    // After a move from outside, the frame kept from before maximize no longer counts, so restore
    // reports instead of jumping back.
    EXPECT_EQ(toasts, QStringList{QStringLiteral("Nothing to restore")});
}

} // namespace WindowManagerDesktopTestFile
