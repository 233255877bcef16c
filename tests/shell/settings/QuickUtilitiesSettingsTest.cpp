// The quick utilities' settings view over controllers of the test's own and a
// stand-in for the desktop's grabs.
#include "services/hotkeys/ShortcutRecorder.h"
#include "shell/settings/GeneralChipGroup.h"
#include "shell/settings/QuickUtilitiesShortcutSettingsView.h"
#include "tools/utilities/UtilitiesFixture.h"
#include "ui/controls/StudioChipButton.h"
#include "ui/controls/StudioToggleRow.h"

#include <QLabel>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace QuickUtilitiesSettingsTestFile {

namespace {

// Drives the real settings view against controllers the test can also reach directly, so each
// check can go either way: a click in the view is read back from a controller, and a change made
// on a controller is read back from the view. The view is built on references to the three
// controllers, so it is declared last and destroyed first. Each test calls make() before it
// touches settings or a controller, since all four pointers start empty.
class QuickUtilitiesSettings : public ::testing::Test, protected UtilitiesFixture {
protected:
    std::unique_ptr<KeepAwakeController> keepAwakeController;
    std::unique_ptr<ColorPickerController> colorPickerController;
    std::unique_ptr<QuickScratchpadController> scratchpadController;
    std::unique_ptr<QuickUtilitiesShortcutSettingsView> settings;

    // Can be called again in one test: the old view goes first, because it refers to the
    // controllers that the following lines replace. The controllers are started before the new
    // view is built, so a shortcut conflict found at the start is already there when the view
    // first reads it.
    void make()
    {
        settings.reset();
        keepAwakeController = keepAwake();
        scratchpadController.reset();
        colorPickerController = colorPicker();
        scratchpadController = scratchpad();
        keepAwakeController->start();
        colorPickerController->start();
        scratchpadController->start();
        settings = std::make_unique<QuickUtilitiesShortcutSettingsView>(
            *keepAwakeController, *colorPickerController, *scratchpadController, view.l10n, view.theme);
        settings->resize(640, 480);
        // isVisible() is true only when the parents are shown too, so without this the checks that
        // a note or row is visible would fail whatever the view did.
        settings->show();
    }
    // Titles come in chip order. A list rather than a single title lets a comparison also catch
    // two chips selected at once, or none.
    static QStringList selected(const GeneralChipGroup* chips)
    {
        QStringList titles;
        for (const StudioChipButton* chip : chips->chips())
            if (chip->isSelected())
                titles << chip->title();
        return titles;
    }
};

const KeyCombo altShiftK = KeepAwakeController::defaultShortcut;
const KeyCombo altShiftC = ColorPickerController::defaultShortcut;

} // namespace

TEST_F(QuickUtilitiesSettings, DefaultsAndTheGuardsControls)
{
    make();
    EXPECT_EQ(settings->keepAwakeRecorder()->labelText(), QStringLiteral("Alt+Shift+K"));
    EXPECT_EQ(settings->colorPickerRecorder()->labelText(), QStringLiteral("Alt+Shift+C"));
    EXPECT_EQ(settings->scratchpadRecorder()->labelText(), QStringLiteral("Alt+Shift+N"));
    EXPECT_TRUE(settings->autoReleaseRow()->isOn());
    EXPECT_EQ(settings->autoReleaseRow()->title(), QStringLiteral("Auto-release below 20% battery"));
    EXPECT_EQ(selected(settings->thresholdChips()), QStringList{"20%"});
    EXPECT_EQ(selected(settings->formatChips()), QStringList{"HEX"});
    EXPECT_FALSE(settings->keepAwakeConflictNote()->isVisible());

    // A chip writes through the controller; a value without a chip selects none.
    settings->thresholdChips()->chips()[1]->click();
    EXPECT_EQ(keepAwakeController->lowBatteryThresholdPercent(), 15);
    // Set on the controller, not through a chip, so this checks that the view follows changes it
    // did not make itself. The title has to follow as well, although no chip carries 25%.
    keepAwakeController->setLowBatteryThresholdPercent(25);
    EXPECT_TRUE(selected(settings->thresholdChips()).isEmpty());
    EXPECT_EQ(settings->autoReleaseRow()->title(), QStringLiteral("Auto-release below 25% battery"));
    settings->formatChips()->chips()[2]->click();
    EXPECT_EQ(colorPickerController->preferredFormat(), ColorCopyFormat::hsl);
    // The choice has to reach the settings store as text at once, not just the controller's
    // memory.
    EXPECT_EQ(view.store.stringValue(ColorPickerController::formatKey), QStringLiteral("hsl"));

    // The guard switch hides and shows the thresholds, keeping the choice.
    settings->autoReleaseRow()->setOn(false);
    // The test sends the signal itself with the value just set, so the view's handler runs as it
    // would for a person using the switch.
    Q_EMIT settings->autoReleaseRow()->toggled(false);
    EXPECT_FALSE(keepAwakeController->autoReleaseOnLowBattery());
    EXPECT_FALSE(settings->thresholdRow()->isVisible());
    // The opposite direction: the controller changes and the row has to reappear without a click.
    keepAwakeController->setAutoReleaseOnLowBattery(true);
    EXPECT_TRUE(settings->thresholdRow()->isVisible());
    // 25 was set before the guard went off and has no chip, so it would be lost if the view wrote
    // back a chip's value while hiding or showing the row.
    EXPECT_EQ(keepAwakeController->lowBatteryThresholdPercent(), 25);
}

TEST_F(QuickUtilitiesSettings, ConflictNotesAndRestoringTheDefaults)
{
    // Has to come before make(), which starts the controllers: the combination must already be
    // held elsewhere when keep-awake asks for it.
    keys->taken.insert({quint32(altShiftK.keyCode), quint32(altShiftK.modifiers)});
    make();
    ASSERT_TRUE(keepAwakeController->shortcutConflict());
    EXPECT_TRUE(settings->keepAwakeConflictNote()->isVisible());
    EXPECT_EQ(settings->keepAwakeConflictNote()->text(),
              QStringLiteral("Another app already uses Alt+Shift+K. Click the shortcut to choose another."));
    EXPECT_FALSE(settings->colorPickerConflictNote()->isVisible());

    // Cleared: the conflict goes with the shortcut, and the note with it.
    keepAwakeController->globalShortcut().setShortcut(std::nullopt);
    EXPECT_FALSE(keepAwakeController->shortcutConflict());
    colorPickerController->setShortcut(std::nullopt);
    scratchpadController->setShortcut(std::nullopt);
    EXPECT_FALSE(settings->keepAwakeConflictNote()->isVisible());
    // Both shortcuts are cleared, so both recorders must show the same text for "none"; comparing
    // them with each other keeps the wording out of the test.
    EXPECT_EQ(settings->keepAwakeRecorder()->labelText(), settings->colorPickerRecorder()->labelText());
    EXPECT_TRUE(keys->grabbed.empty());

    // Restoring brings both back; the one another client holds shows its note again.
    settings->restoreDefaultShortcuts();
    // Alt+Shift+K is still taken, yet it has to be the chosen shortcut again: a failed grab leaves
    // a conflict, not an empty shortcut.
    EXPECT_EQ(keepAwakeController->shortcut(), altShiftK);
    EXPECT_EQ(colorPickerController->shortcut(), altShiftC);
    EXPECT_EQ(scratchpadController->shortcut(), QuickScratchpadController::defaultShortcut);
    EXPECT_TRUE(grabOf(altShiftC));
    EXPECT_TRUE(grabOf(QuickScratchpadController::defaultShortcut));
    EXPECT_TRUE(settings->keepAwakeConflictNote()->isVisible());

    keys->taken.clear();
    // The shortcuts already equal the defaults here, so restoring must try the grab again even
    // when the value does not change; otherwise the conflict note would stay up after the key came
    // free.
    settings->restoreDefaultShortcuts();
    EXPECT_TRUE(grabOf(altShiftK));
    EXPECT_TRUE(grabOf(altShiftC));
    EXPECT_FALSE(settings->keepAwakeConflictNote()->isVisible());
    // The fallback is true, so a missing entry fails too: the store has to hold an explicit false
    // after the earlier removal.
    EXPECT_FALSE(view.store.boolValue(QStringLiteral("brimora.colorPicker.shortcut.removed"), true));
}

} // namespace QuickUtilitiesSettingsTestFile
