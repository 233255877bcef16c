/*
 * Drives DisplayManager over a fake backend and a test clock, first through resolution changes
 * with their revert countdown, then through switching displays off and on. The backend shows what
 * was really done to a display, the settings show what was stored, and statusNote what the user is
 * told. Countdowns move when a test calls advance. The manager's own display list can lag behind
 * the backend until a settle time has passed or refresh is called.
 */
#include "DisplayManagerFixture.h"
#include "support/TempHome.h"

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DisplayControlsTestFile {

namespace {

// Returns the first listed mode of that width and throws if there is none, so a wrong setup ends
// the test instead of applying some other mode. It reads the manager's list, so a mode added to
// the backend needs a refresh first.
DisplayModeDescriptor optionMode(const ManagedDisplay& display, int width)
{
    for (const auto& mode : DisplayModeCatalog::flattenedModes(display.allOptions)) {
        if (mode.width == width)
            return mode;
    }
    throw std::runtime_error("no such mode");
}

} // namespace

class DisplayModes : public DisplayManagerTest {
protected:
    void SetUp() override
    {
        addStandardDisplays();
        started();
    }
    // Asks the backend, which changes as soon as a mode is applied. The id must exist there and
    // have a current mode, as neither is checked.
    quint32 currentModeOf(quint32 id) { return *backend->find(id)->currentModeID; }
    QString hidpiKeyOf(quint32 id) { return DisplayManager::hidpiKey(keyOf(id)); }
};

TEST_F(DisplayModes, CurrentModeIsAlreadyApplied)
{
    // The count of completed backend changes; if it stays the same, the request was answered
    // without touching the display.
    const int completed = backend->completed;
    EXPECT_TRUE(manager->applyMode(optionMode(shown(monitor10), 1024), monitor10));
    EXPECT_EQ(backend->completed, completed);
    EXPECT_FALSE(manager->resolutionRevert().pendingRevert());
    EXPECT_EQ(clock->pending(), 0u);
    // Not listed, or not a mode of that display.
    EXPECT_FALSE(manager->applyMode(optionMode(shown(monitor10), 800), 99));
    // A mode is refused when the display does not offer it, even though another display does.
    EXPECT_FALSE(manager->applyMode(optionMode(shown(monitor2), 1920), monitor10));
}

TEST_F(DisplayModes, RiskyModeCountsDownAndReverts)
{
    ASSERT_TRUE(manager->applyMode(optionMode(shown(monitor10), 800), monitor10));
    EXPECT_EQ(currentModeOf(monitor10), 111u);
    ASSERT_TRUE(manager->resolutionRevert().pendingRevert());
    // The first text describes the new mode; the key after it names the mode to go back to, here
    // the 1024 wide one.
    EXPECT_EQ(*manager->resolutionRevert().pendingRevert(), (PendingResolutionRevert{monitor10, QStringLiteral("Monitor 10"),
                                                                  QStringLiteral("800 \u00D7 600 \u00B7 60 Hz"),
                                                                  QStringLiteral("1024x768@600-1x"), 15}));
    std::vector<int> seen;
    QObject::connect(&manager->resolutionRevert(), &DisplayResolutionRevert::pendingRevertChanged, manager.get(), [&] {
        seen.push_back(manager->resolutionRevert().pendingRevert() ? manager->resolutionRevert().pendingRevert()->secondsRemaining : 0);
    });
    // One millisecond before the end, 14 whole seconds have passed, so 15 - 14 = 1 is still shown.
    advance(14999);
    EXPECT_EQ(currentModeOf(monitor10), 111u);
    EXPECT_EQ(manager->resolutionRevert().pendingRevert()->secondsRemaining, 1);
    advance(1);
    EXPECT_EQ(currentModeOf(monitor10), 110u);
    EXPECT_FALSE(manager->resolutionRevert().pendingRevert());
    // The last second reports twice. The recorder also writes 0 when nothing is pending, so the
    // end of the countdown adds a second 0.
    EXPECT_EQ(seen, (std::vector<int>{14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0}));
    // Reverting stores no choice.
    EXPECT_FALSE(settings.contains(hidpiKeyOf(monitor10)));
    // The backend is back at once, but the manager's list shows it after this delay.
    advance(DisplayManager::modeSettleMs);
    EXPECT_EQ(shown(monitor10).currentMode->width, 1024);
}

TEST_F(DisplayModes, KeepStoresTheChoiceOnlyForExternalDisplays)
{
    ASSERT_TRUE(manager->applyMode(optionMode(shown(monitor10), 800), monitor10));
    advance(3000);
    manager->resolutionRevert().keepPendingResolution();
    EXPECT_FALSE(manager->resolutionRevert().pendingRevert());
    // Longer than the 15 seconds of a countdown, so a timer that survived the keep would have
    // reverted the mode by now.
    advance(20000);
    EXPECT_EQ(currentModeOf(monitor10), 111u);
    EXPECT_TRUE(settings.contains(hidpiKeyOf(monitor10)));
    // The fallback is true, so a false result must come from a stored value and not from a missing
    // key.
    EXPECT_FALSE(settings.boolValue(hidpiKeyOf(monitor10), true));

    // The panel offers a second, unsafe mode; keeping it stores nothing.
    backend->find(panel)->modes.push_back(FakeDisplayBackend::mode(101, 1280, 800));
    // The manager offers modes from its own list, so the one just added has to be read in first.
    manager->refresh(false);
    ASSERT_TRUE(manager->applyMode(optionMode(shown(panel), 1280), panel));
    ASSERT_TRUE(manager->resolutionRevert().pendingRevert());
    manager->resolutionRevert().keepPendingResolution();
    EXPECT_FALSE(settings.contains(hidpiKeyOf(panel)));
    EXPECT_EQ(currentModeOf(panel), 101u);
}

TEST_F(DisplayModes, RiskyChangeOnAnotherDisplayDropsTheFirstCountdown)
{
    backend->find(monitor2)->modes.push_back(FakeDisplayBackend::mode(121, 1280, 720));
    manager->refresh(false);
    ASSERT_TRUE(manager->applyMode(optionMode(shown(monitor10), 800), monitor10));
    advance(5000);
    ASSERT_TRUE(manager->applyMode(optionMode(shown(monitor2), 1280), monitor2));
    // There is one pending revert for the whole manager, and the newer change takes it over with a
    // full 15 seconds.
    EXPECT_EQ(manager->resolutionRevert().pendingRevert()->displayID, monitor2);
    EXPECT_EQ(manager->resolutionRevert().pendingRevert()->secondsRemaining, 15);
    // The first countdown had 10 seconds left, so this would also have run it out had it still
    // been going.
    advance(15000);
    EXPECT_EQ(currentModeOf(monitor10), 111u); // left in its new mode
    EXPECT_FALSE(settings.contains(hidpiKeyOf(monitor10)));
    EXPECT_EQ(currentModeOf(monitor2), 120u);   // reverted
}

TEST_F(DisplayModes, SafeModeOrUnknownCurrentModeAppliesAtOnce)
{
    // The preferred mode is safe and usable: no countdown, the choice stored at once,
    // and any other countdown ends unreverted.
    ASSERT_TRUE(manager->applyMode(optionMode(shown(monitor10), 800), monitor10));
    // Replaces the risky 800 wide mode during its countdown, which must not bring back the 1024
    // wide one later.
    ASSERT_TRUE(manager->applyMode(optionMode(shown(monitor10), 1280), monitor10));
    EXPECT_FALSE(manager->resolutionRevert().pendingRevert());
    EXPECT_TRUE(settings.contains(hidpiKeyOf(monitor10)));
    advance(20000);
    EXPECT_EQ(currentModeOf(monitor10), 112u);

    // Reset to default picks the preferred mode.
    ASSERT_TRUE(manager->applyMode(optionMode(shown(monitor10), 800), monitor10));
    advance(DisplayManager::modeSettleMs);
    manager->resetToDefaultMode(monitor10);
    EXPECT_EQ(currentModeOf(monitor10), 112u);
    EXPECT_FALSE(manager->resolutionRevert().pendingRevert());

    // A display whose current mode the server does not list gets no countdown.
    settings.remove(hidpiKeyOf(monitor2));
    backend->find(monitor2)->modes.push_back(FakeDisplayBackend::mode(121, 1280, 720));
    manager->refresh(false);
    // Set after the refresh, so the new mode is already listed. No mode has the number 999, which
    // leaves nothing to go back to and hence no countdown.
    backend->find(monitor2)->currentModeID = 999;
    ASSERT_TRUE(manager->applyMode(optionMode(shown(monitor2), 1280), monitor2));
    EXPECT_FALSE(manager->resolutionRevert().pendingRevert());
    EXPECT_TRUE(settings.contains(hidpiKeyOf(monitor2)));
}

TEST_F(DisplayModes, FailuresLeaveTheStateAndSaySo)
{
    backend->completeFails = true;
    EXPECT_FALSE(manager->applyMode(optionMode(shown(monitor10), 800), monitor10));
    EXPECT_EQ(manager->statusNote(), QStringLiteral("The system could not apply the selected display mode."));
    EXPECT_FALSE(manager->resolutionRevert().pendingRevert());
    backend->completeFails = false;
    backend->beginFails = true;
    EXPECT_FALSE(manager->applyMode(optionMode(shown(monitor10), 800), monitor10));
    backend->beginFails = false;
    ASSERT_TRUE(manager->applyMode(optionMode(shown(monitor10), 800), monitor10));
    // A change that works clears the note left by the earlier failure.
    EXPECT_FALSE(manager->statusNote());

    // X11 modes are never HiDPI: asking for one says there is none.
    manager->setHiDPI(true, monitor10);
    EXPECT_EQ(manager->statusNote(),
              QStringLiteral("No Sharp Text (HiDPI) modes were exposed by the system for this display."));
}

class SoftPower : public DisplayManagerTest {
protected:
    void SetUp() override
    {
        addStandardDisplays();
        started();
    }
};

TEST_F(SoftPower, KeepsOneDisplayOn)
{
    manager->turnOffDisplay(monitor10);
    manager->turnOffDisplay(monitor2);
    // Records keep the order in which the displays were switched off.
    EXPECT_EQ(recordIDs(), (std::vector<quint32>{monitor10, monitor2}));
    // Taken before the refused request, to show that the refusal sends nothing to the backend.
    const int completed = backend->completed;
    manager->turnOffDisplay(panel);
    EXPECT_EQ(manager->statusNote(), QStringLiteral("Brimora always keeps at least one active display on."));
    EXPECT_TRUE(backend->find(panel)->active);
    EXPECT_EQ(backend->completed, completed);
    // An inactive or unknown display is refused the same way.
    manager->turnOnDisplay(monitor10);
    manager->turnOffDisplay(monitor2);
    // The one extra change is monitor10 coming on. Two displays are on at that point, so monitor2
    // is refused for being off already, not for being the last one.
    EXPECT_EQ(backend->completed, completed + 1);
}

TEST_F(SoftPower, TurningOffEndsACountdownAndRecordsOnce)
{
    // The countdown belongs to monitor10 while monitor2 is switched off below: turning off any
    // display ends it, and the new mode stays.
    ASSERT_TRUE(manager->applyMode(optionMode(shown(monitor10), 800), monitor10));
    // A stored soft brightness under 1 makes the dimmer cover the display after a refresh, which
    // gives the switch-off something to remove.
    settings.setString(DisplayManager::softBrightnessKey(keyOf(monitor2)), QStringLiteral("0.5"));
    manager->refresh(false);
    ASSERT_TRUE(manager->dimmer().alpha(monitor2));
    manager->turnOffDisplay(monitor2);
    EXPECT_FALSE(manager->resolutionRevert().pendingRevert());
    EXPECT_FALSE(manager->dimmer().alpha(monitor2));
    advance(20000);
    EXPECT_EQ(*backend->find(monitor10)->currentModeID, 111u);
    EXPECT_EQ(manager->softDisabledStore().softDisabledDisplays().front(),
              (SoftDisabledDisplayRecord{monitor2, keyOf(monitor2), QStringLiteral("Monitor 2"), true}));
    EXPECT_EQ(storedRecordIDs(), (std::vector<quint32>{monitor2}));
    // A display that is off leaves the manager's list and lives on in its record.
    EXPECT_EQ(names(), (std::vector<QString>{QStringLiteral("Monitor 10"), QStringLiteral("Built-in Display")}));
}

TEST_F(SoftPower, TurningOnAllKeepsOnlyTheRecordThatFailed)
{
    backend->add(13, QStringLiteral("DP-2"), makeEdid(1, 2, 3, "Third"), 5000, {FakeDisplayBackend::mode(130, 800, 600)});
    manager->refresh(false);
    for (quint32 id : {monitor10, monitor2, quint32(13)})
        manager->turnOffDisplay(id);
    EXPECT_EQ(recordIDs(), (std::vector<quint32>{monitor10, monitor2, 13}));
    // Just monitor2 refuses to come back; the other two succeed, and their records go.
    backend->enableFails = {monitor2};
    manager->turnOnAllDisplays();
    EXPECT_EQ(recordIDs(), (std::vector<quint32>{monitor2}));
    EXPECT_EQ(storedRecordIDs(), (std::vector<quint32>{monitor2}));
    // No note as long as at least one display came on. In the second round monitor2 is the sole
    // record and fails, so the note appears.
    EXPECT_FALSE(manager->statusNote());
    manager->turnOnAllDisplays();
    EXPECT_EQ(manager->statusNote(), QStringLiteral("Could not turn on this display cleanly."));
    EXPECT_EQ(recordIDs(), (std::vector<quint32>{monitor2}));
}

TEST_F(SoftPower, WithoutDisplayEnableNothingIsSwitched)
{
    backend->enableSupported = false;
    // Availability follows the backend, and the request below is refused before any display
    // changes.
    EXPECT_FALSE(manager->isSoftPowerAvailable());
    manager->turnOffDisplay(monitor10);
    EXPECT_EQ(manager->statusNote(), QStringLiteral("Display power toggling is not supported on this system."));
    EXPECT_TRUE(backend->find(monitor10)->active);
}

TEST_F(SoftPower, ShortcutFollowsThePointer)
{
    // Nothing off, pointer on the panel: the first external display in list order goes off.
    backend->pointer = QPoint(100, 100);
    manager->togglePowerFromShortcut();
    // List order decides here, and monitor2 stands before monitor10 in it.
    EXPECT_EQ(recordIDs(), (std::vector<quint32>{monitor2}));
    // Something off, pointer on an external display: that one goes off too.
    backend->pointer = QPoint(1920, 0);
    manager->togglePowerFromShortcut();
    EXPECT_EQ(recordIDs(), (std::vector<quint32>{monitor2, monitor10}));
    // Pointer on the panel: everything comes back.
    backend->pointer = QPoint(5, 5);
    manager->togglePowerFromShortcut();
    EXPECT_TRUE(recordIDs().empty());
    EXPECT_TRUE(backend->find(monitor10)->active && backend->find(monitor2)->active);
    // The displays are on in the backend at once; the list is complete again after the settle
    // time.
    advance(DisplayManager::powerSettleMs);
    EXPECT_EQ(manager->displays().size(), 3u);
}

TEST_F(SoftPower, ShortcutRunsFromTheHotKey)
{
    // Setting the shortcut is what grabs the key, so it must come before the press, which looks up
    // the first grabbed entry.
    manager->powerShortcut().setTogglePowerShortcut(KeyCombo{31, 2816});
    backend->pointer = QPoint(2000, 10);
    keys->press(keys->grabbed.begin()->first);
    // The switch may happen after press has returned, so the test waits for the backend to show
    // it.
    EXPECT_TRUE(waitUntil([&] { return !backend->find(monitor10)->active; }, 5000));
}

} // namespace DisplayControlsTestFile
