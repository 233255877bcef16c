// The quick utilities' shortcut pattern over a stand-in for the desktop's grabs:
// the removed flag across restarts, conflicts and taking a freed combination.
#include "tools/utilities/UtilitiesFixture.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace UtilityShortcutTestFile {

namespace {

class UtilityShortcuts : public ::testing::Test, protected UtilitiesFixture {};

const KeyCombo altShiftK = KeepAwakeController::defaultShortcut;
const KeyCombo altShiftC = ColorPickerController::defaultShortcut;

} // namespace

TEST_F(UtilityShortcuts, StoredFormsAcrossRestarts)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> data;
        std::optional<bool> removed;
        std::optional<KeyCombo> expected;
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, altShiftK},
        {"a stored combination", QByteArray(R"({"keyCode":2,"modifiers":4608})"), false, KeyCombo{2, 4608}},
        {"undecodable data", QByteArray("{\"keyCode\":"), false, altShiftK},
        {"removed wins over data", QByteArray(R"({"keyCode":2,"modifiers":4608})"), true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.store.remove(QStringLiteral("brimora.keepAwake.shortcut.data"));
        view.store.remove(QStringLiteral("brimora.keepAwake.shortcut.removed"));
        if (c.data)
            view.store.setData(QStringLiteral("brimora.keepAwake.shortcut.data"), *c.data);
        if (c.removed)
            view.store.setBool(QStringLiteral("brimora.keepAwake.shortcut.removed"), *c.removed);
        EXPECT_EQ(keepAwake(false)->shortcut(), c.expected);
    }

    // Clearing stores the flag and drops the data; a restart shows no shortcut
    // and grabs nothing until the reset brings Alt+Shift+K back.
    view.store.remove(QStringLiteral("brimora.keepAwake.shortcut.removed"));
    auto controller = keepAwake();
    controller->start();
    controller->setShortcut(std::nullopt);
    EXPECT_TRUE(view.store.boolValue(QStringLiteral("brimora.keepAwake.shortcut.removed"), false));
    EXPECT_FALSE(view.store.contains(QStringLiteral("brimora.keepAwake.shortcut.data")));
    EXPECT_FALSE(grabOf(altShiftK));
    controller = keepAwake();
    controller->start();
    EXPECT_FALSE(controller->shortcut());
    EXPECT_TRUE(keys->grabbed.empty());
    controller->restoreDefaultShortcut();
    EXPECT_EQ(controller->shortcut(), altShiftK);
    EXPECT_TRUE(grabOf(altShiftK));
    EXPECT_FALSE(view.store.boolValue(QStringLiteral("brimora.keepAwake.shortcut.removed"), true));
    EXPECT_EQ(view.store.dataValue(QStringLiteral("brimora.keepAwake.shortcut.data")),
              QByteArray(R"({"keyCode":40,"modifiers":2560})"));
}

TEST_F(UtilityShortcuts, AConflictIsRetriedWhenAnotherHotKeyLetsGo)
{
    // Neither controller registers its shortcut until started.
    const auto picker = colorPicker();
    EXPECT_TRUE(keys->grabbed.empty());
    picker->start();
    ASSERT_TRUE(grabOf(altShiftC));

    // Keep-awake wants Alt+Shift+C too: held in this process, so a conflict.
    view.store.setData(QStringLiteral("brimora.keepAwake.shortcut.data"), altShiftC.toJson());
    const auto controller = keepAwake();
    controller->start();
    EXPECT_TRUE(controller->shortcutConflict());
    EXPECT_EQ(controller->shortcut(), altShiftC);

    // The picker moves to another combination: keep-awake takes Alt+Shift+C.
    picker->setShortcut(KeyCombo{2, 4608});
    settle();
    EXPECT_FALSE(controller->shortcutConflict());
    const auto grab = grabOf(altShiftC);
    ASSERT_TRUE(grab);
    press(altShiftC);
    EXPECT_TRUE(controller->isActive());

    // Stopped, a conflict is no longer retried.
    controller->stop();
    EXPECT_FALSE(grabOf(altShiftC));
    keys->taken.insert({quint32(altShiftK.keyCode), quint32(altShiftK.modifiers)});
    controller->setShortcut(altShiftK);
    EXPECT_TRUE(controller->shortcutConflict());
    keys->taken.clear();
    picker->setShortcut(altShiftC);
    settle();
    EXPECT_TRUE(controller->shortcutConflict());
}

} // namespace UtilityShortcutTestFile
