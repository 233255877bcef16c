// The shipped program started with no arguments, whose first window is built
// before the services start: what that window shows of the services once they
// have: the stored clipboard shortcut on Home's Clipboard HUD tile, and the
// Record Screen row's spinner while a recording counts down.
#include "ProgramOnDesktopFixture.h"
#include "services/hotkeys/HotKeyDesktop.h"

#include <gtest/gtest.h>

#include <csignal>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PlainLaunchOnDesktopTestFile {

namespace {

using Node = AccessibilityProbe::Node;

class PlainLaunchOnDesktop : public ProgramOnDesktopFixture {
protected:
    std::optional<BrimoraProcess> app;

    void TearDown() override
    {
        if (app && app->isRunning()) {
            ::kill(pid_t(app->pid()), SIGTERM);
            waitUntil([&] { return !app->isRunning(); }, 20000);
        }
        ProgramOnDesktopFixture::TearDown();
    }
    bool keys(const QString& combination) const
    {
        return BrimoraProcess::runProgram(home, QStringLiteral("xdotool"), {QStringLiteral("key"), combination}).exitCode
            == 0;
    }
    // The sidebar's Record Screen row: of the buttons of that name, the one furthest left.
    std::optional<Node> recordRow() const
    {
        const auto tree = a11y.tree(app->pid());
        if (!tree)
            return std::nullopt;
        std::optional<Node> row;
        int left = INT_MAX;
        for (const Node* n : AccessibilityProbe::find(*tree, [](const Node& n) {
                 return n.showing && n.role == QStringLiteral("push button") && n.name == QStringLiteral("Record Screen");
             })) {
            const auto box = a11y.extents(*n);
            if (box && box->left() < left) {
                left = box->left();
                row = *n;
            }
        }
        return row;
    }
    // What the row holds on screen: its icon badge, and its spinner while the recording is busy.
    int shownParts() const
    {
        const auto row = recordRow();
        return row ? int(std::ranges::count_if(row->children, &Node::showing)) : -1;
    }
};

} // namespace

TEST_F(PlainLaunchOnDesktop, TheFirstWindowShowsTheStoredClipboardShortcutAndTheRecordingSpinner)
{
    // Super+Shift+B in the stored form: key code 11, control and shift.
    home.setSetting(QStringLiteral("clipboard.shortcut.data"), QStringLiteral(R"({"keyCode":11,"modifiers":4608})"));
    app.emplace(home);
    app->start();

    std::optional<Node> lastTree;
    const auto tile = a11y.waitForShowing(app->pid(), [](const Node& n) {
        return n.role == QStringLiteral("push button") && n.name == QStringLiteral("Clipboard HUD");
    }, lastTree);
    ASSERT_TRUE(tile) << a11y.shownNames(app->pid()).toStdString();
    EXPECT_TRUE(waitUntil([&] {
        const auto now = a11y.waitForShowing(app->pid(), [](const Node& n) {
            return n.role == QStringLiteral("push button") && n.name == QStringLiteral("Clipboard HUD");
        }, lastTree, 1000);
        return now && a11y.description(*now) == QStringLiteral("Clipboard HUD - Super+Shift+B Popup");
    }, 20000)) << a11y.description(*tile).toStdString();

    ASSERT_TRUE(waitUntil([&] { return recordRow().has_value(); }, 20000));
    const int idleParts = shownParts();
    ASSERT_GE(idleParts, 1);
    // The recording shortcut is held once the services run; until then the key goes elsewhere.
    ASSERT_TRUE(waitUntil([] {
        OtherXClient other;
        const X11HotKeyKeymap keymap = other.keymap();
        return other.heldElsewhere(*keymap.keycodeFor('r'),
                                   quint16(XCB_MOD_MASK_SHIFT | keymap.modifierMasks().alt));
    }, 30000));
    ASSERT_TRUE(keys(QStringLiteral("alt+shift+r")));
    // Within the three seconds of the countdown.
    ASSERT_TRUE(waitUntil([&] { return shownParts() == idleParts + 1; }, 2500))
        << "the Record Screen row shows no spinner while the recording counts down";
    ASSERT_TRUE(keys(QStringLiteral("Escape")));
    EXPECT_TRUE(waitUntil([&] { return shownParts() == idleParts; }, 20000));
}

TEST_F(PlainLaunchOnDesktop, TheGuidesReadyStepShowsTheStoredClipboardShortcut)
{
    home.setSetting(QStringLiteral("brimora.onboardingCompleted.v1"), QStringLiteral("false"));
    home.setSetting(QStringLiteral("clipboard.shortcut.data"), QStringLiteral(R"({"keyCode":11,"modifiers":4608})"));
    app.emplace(home);
    app->start();
    std::optional<Node> lastTree;
    const auto isNext = [](const Node& n) { return n.role == QStringLiteral("push button") && n.name == QStringLiteral("Next"); };
    // Welcome, then Permissions, then Ready.
    for (int step = 0; step < 2; ++step) {
        const auto next = a11y.waitForShowing(app->pid(), isNext, lastTree);
        ASSERT_TRUE(next) << step;
        ASSERT_TRUE(a11y.press(*next));
    }
    const auto cheat = a11y.waitForShowing(app->pid(), [&](const Node& n) {
        return n.name == QStringLiteral("Clipboard HUD") && n.role != QStringLiteral("label")
            && n.role != QStringLiteral("push button");
    }, lastTree);
    ASSERT_TRUE(cheat) << a11y.shownNames(app->pid()).toStdString();
    EXPECT_EQ(a11y.description(*cheat), QStringLiteral("Super+Shift+B"));
}

} // namespace PlainLaunchOnDesktopTestFile
