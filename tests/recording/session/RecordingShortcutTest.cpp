// The recording shortcuts over a fake desktop: what is stored, registered and
// marked as a conflict.
#include "platform/SettingsStore.h"
#include "recording/session/RecordingShortcutController.h"
#include "services/hotkeys/FakeHotKeySystem.h"
#include "services/hotkeys/GlobalHotKey.h"
#include "services/hotkeys/GlobalHotKeyRegistry.h"
#include "support/TempHome.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace RecordingShortcutTestFile {

namespace {

using Action = RecordingShortcutController::Action;

// The modifiers shared by both default shortcuts.
constexpr int altShift = KeyCombo::optionKey | KeyCombo::shiftKey;

// Real settings in a temporary home and a real registry over a fake desktop, so a test can look at
// the stored JSON and at the grabbed keys separately.
class RecordingShortcuts : public ::testing::Test {
protected:
    TempHome home;
    SettingsStore settings{home.settingsFile()};
    // The registry below takes ownership, and this pointer only looks in. It has to be declared
    // before the registry, which is built from it.
    FakeHotKeySystem* desktop = new FakeHotKeySystem;
    GlobalHotKeyRegistry registry{std::unique_ptr<HotKeySystem>(desktop)};

    // Hands the controller the registry as a callback. A test may create several controllers in
    // turn over the same settings, as a restarted program would.
    std::unique_ptr<RecordingShortcutController> makeController()
    {
        return std::make_unique<RecordingShortcutController>(
            settings, [this](int keyCode, int modifiers, std::function<void()> handler) {
                return registry.registerHotKey(keyCode, modifiers, std::move(handler));
            });
    }
    // Gives an empty object for missing or unreadable data as well as for a stored empty object,
    // so tests that care about the difference ask the settings directly.
    QJsonObject stored() const
    {
        return QJsonDocument::fromJson(settings.dataValue(RecordingShortcutController::shortcutsKey)).object();
    }
    void store(const QByteArray& json) { settings.setData(RecordingShortcutController::shortcutsKey, json); }
};

TEST_F(RecordingShortcuts, DefaultsRegisterAtStartWithoutBeingStored)
{
    auto controller = makeController();
    // Creating the controller grabs nothing; the keys are taken only by start.
    EXPECT_TRUE(desktop->grabbed.empty());
    controller->start();
    EXPECT_TRUE(controller->hasHotKey(Action::startStop));
    EXPECT_TRUE(controller->hasHotKey(Action::pauseResume));
    EXPECT_EQ(controller->combo(Action::startStop), (KeyCombo{15, altShift}));
    EXPECT_EQ(controller->combo(Action::pauseResume), (KeyCombo{35, altShift}));
    EXPECT_TRUE(controller->conflicts().isEmpty());
    // Looks for the key itself, since stored would return an empty object both for nothing written
    // and for an empty value.
    EXPECT_FALSE(settings.contains(RecordingShortcutController::shortcutsKey));
}

// Presses only the pause key and checks that the other trigger stays silent.
TEST_F(RecordingShortcuts, PressedKeysCallTheBoundTriggers)
{
    auto controller = makeController();
    int starts = 0;
    int pauses = 0;
    controller->setOnStartStopTrigger([&] { ++starts; });
    controller->setOnPauseResumeTrigger([&] { ++pauses; });
    controller->start();
    for (const auto& [id, combo] : desktop->grabbed) {
        if (combo.first == 35)
            desktop->press(id);
    }
    // The trigger arrives through the event loop and not within the press, so it is waited for.
    ASSERT_TRUE(waitUntil([&] { return pauses == 1; }));
    EXPECT_EQ(starts, 0);
}

// Loads one stored value per row and checks three things: the combination in use, whether it is a
// conflict, and what is in the settings afterwards.
TEST_F(RecordingShortcuts, StoredValuesLoadAndAreWrittenBackInTheirKnownForm)
{
    // No combination means the shortcut was cleared, which differs from a missing or malformed
    // entry: those fall back to the default.
    struct Case {
        const char* name;
        QByteArray storedJson;
        std::optional<KeyCombo> startStop;
        bool startStopConflict;
        // Nothing: the stored value stays as it was.
        std::optional<QByteArray> rewritten;
    };
    // 5000000000 is above 2147483647, the largest 32-bit integer, so that row reports -1 for both
    // parts while the stored number survives. A negative code keeps its value but is a conflict
    // too. Malformed input gives the default and stays untouched in the settings.
    const QList<Case> cases{
        {"unknown member dropped", R"({"startStop": {"keyCode": 15, "modifiers": 256}, "other": null})",
         KeyCombo{15, 256}, false, QByteArray(R"({"startStop":{"keyCode":15,"modifiers":256}})")},
        {"cleared", R"({"startStop": null})", std::nullopt, false, QByteArray(R"({"startStop":null})")},
        // Numbers past 32 bits cannot be registered; they are kept as stored.
        {"too large", R"({"startStop": {"keyCode": 5000000000, "modifiers": 512}})", KeyCombo{-1, -1}, true,
         QByteArray(R"({"startStop":{"keyCode":5000000000,"modifiers":512}})")},
        {"negative", R"({"startStop": {"keyCode": -3, "modifiers": 512}})", KeyCombo{-3, 512}, true,
         QByteArray(R"({"startStop":{"keyCode":-3,"modifiers":512}})")},
        {"malformed member", R"({"startStop": {"keyCode": "R"}})", KeyCombo{15, altShift}, false, std::nullopt},
        {"not JSON", "startStop", KeyCombo{15, altShift}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.storedJson);
        auto controller = makeController();
        controller->start();
        EXPECT_EQ(controller->combo(Action::startStop), c.startStop);
        EXPECT_EQ(controller->conflicts().contains(Action::startStop), c.startStopConflict);
        // A hot key is expected only for a combination that exists and is no conflict, so neither
        // the cleared row nor the two conflicting rows have one.
        EXPECT_EQ(controller->hasHotKey(Action::startStop), c.startStop && !c.startStopConflict);
        // No row stores anything for this action, so a damaged start and stop entry must not cost
        // the other shortcut its default.
        EXPECT_EQ(controller->combo(Action::pauseResume), (KeyCombo{35, altShift}));
        EXPECT_TRUE(controller->hasHotKey(Action::pauseResume));
        const QJsonObject expected = QJsonDocument::fromJson(c.rewritten.value_or(c.storedJson)).object();
        // Rewritten values are compared as parsed objects, so spacing and member order do not
        // count. Values that must not be rewritten are compared byte for byte.
        if (c.rewritten)
            EXPECT_EQ(stored(), expected);
        else
            EXPECT_EQ(settings.dataValue(RecordingShortcutController::shortcutsKey), c.storedJson);
    }
}

// Puts the pause action into conflict in two ways, by the other action's combination and by a
// refusal of the desktop, and then clears it.
TEST_F(RecordingShortcuts, OneCombinationForBothActionsGoesToStartStop)
{
    auto controller = makeController();
    controller->start();
    // This is the start and stop default, already in use, so the pause action loses its hot key
    // and carries the conflict.
    controller->setShortcut(Action::pauseResume, KeyCombo{15, altShift});
    EXPECT_TRUE(controller->hasHotKey(Action::startStop));
    EXPECT_FALSE(controller->hasHotKey(Action::pauseResume));
    EXPECT_EQ(controller->conflicts(), QSet<Action>{Action::pauseResume});

    // A combination the desktop refuses is a conflict too.
    desktop->taken.insert({quint32(40), quint32(altShift)});
    controller->setShortcut(Action::pauseResume, KeyCombo{40, altShift});
    EXPECT_EQ(controller->conflicts(), QSet<Action>{Action::pauseResume});

    controller->restoreDefaults();
    EXPECT_TRUE(controller->conflicts().isEmpty());
    // Restoring drops the stored pause combination and does not write the defaults out in its
    // place.
    EXPECT_EQ(stored(), QJsonObject());
}

} // namespace

} // namespace RecordingShortcutTestFile
