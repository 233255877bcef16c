/*
 * Checks the display manager's rules over the fixture's fakes: what it reads from the settings,
 * how it orders and names displays, which switched-off ones it records, how it dims, and what
 * start and stop do. Tests put outputs and stored values in place before the step that reads them,
 * then compare the manager's own view with the backend's state and with the settings. Time moves
 * only when a test advances the clock, so the debounce can be checked to the millisecond.
 */
#include "DisplayManagerFixture.h"

#include <QDir>
#include <QFile>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DisplayManagerTestFile {

namespace {
// Written out as literals, so that a key renamed in the program fails here instead of quietly
// losing what users have stored.
const QString shortcutKey = QStringLiteral("brimora.displays.togglePowerShortcut");
const QString recordsKey = QStringLiteral("brimora.displays.softDisabledRecords");
} // namespace

TEST_F(DisplayManagerTest, StoredSettingsAtConstruction)
{
    make();
    EXPECT_TRUE(manager->mediaKeysEnabled());
    EXPECT_FALSE(manager->powerShortcut().togglePowerShortcut());
    EXPECT_TRUE(manager->softDisabledStore().softDisabledDisplays().empty());
    EXPECT_FALSE(manager->powerShortcut().hasPowerHotKey());
    // The first manager goes before the settings change, so the second one starts from the new
    // data alone.
    manager.reset();

    // Shortcut data that does not decode is dropped; so are records that do not.
    settings.setData(shortcutKey, "{\"keyCode\":\"x\"}");
    // This record has neither a persistent key nor a name, and one bad record makes the whole list
    // undecodable.
    settings.setData(recordsKey, "[{\"id\":1}]");
    settings.setBool(QStringLiteral("brimora.displays.mediaKeysEnabled"), false);
    // The first make() left pendingBackend null, and the manager is constructed with a backend.
    pendingBackend = std::make_unique<FakeDisplayBackend>();
    make();
    EXPECT_FALSE(manager->powerShortcut().togglePowerShortcut());
    // The bad value is removed from the settings too, not just ignored in memory.
    EXPECT_FALSE(settings.contains(shortcutKey));
    EXPECT_TRUE(manager->softDisabledStore().softDisabledDisplays().empty());
    EXPECT_FALSE(manager->mediaKeysEnabled());
}

TEST_F(DisplayManagerTest, PowerShortcutIsStoredGrabbedAndCleared)
{
    settings.setData(shortcutKey, R"({"keyCode":31,"modifiers":2816})");
    make();
    ASSERT_TRUE(manager->powerShortcut().togglePowerShortcut());
    EXPECT_EQ(*manager->powerShortcut().togglePowerShortcut(), (KeyCombo{31, 2816}));
    ASSERT_TRUE(manager->powerShortcut().hasPowerHotKey());
    EXPECT_EQ(keys->grabbed.size(), 1u);

    manager->powerShortcut().setTogglePowerShortcut(KeyCombo{35, 768});
    // Read through a second store on the same path, so the check does not lean on the store that
    // the manager writes to.
    EXPECT_EQ(SettingsStore(settings.filePath()).dataValue(shortcutKey), QByteArray(R"({"keyCode":35,"modifiers":768})"));
    // Still one grab: the new combination takes the place of the old one, which has to be
    // released.
    ASSERT_EQ(keys->grabbed.size(), 1u);
    EXPECT_EQ(keys->grabbed.begin()->second, (std::pair<quint32, quint32>{35, 768}));

    manager->powerShortcut().setTogglePowerShortcut(std::nullopt);
    EXPECT_FALSE(settings.contains(shortcutKey));
    EXPECT_FALSE(manager->powerShortcut().hasPowerHotKey());
    EXPECT_TRUE(keys->grabbed.empty());
}

TEST_F(DisplayManagerTest, StartsOnceAndCollapsesReconfigurationBursts)
{
    addStandardDisplays();
    started();
    EXPECT_EQ(manager->displays().size(), 3u);
    // The number of times the outputs were read tells how many refreshes ran. A second start()
    // must not add one.
    const int afterStart = backend->outputsCalls;
    manager->start();
    EXPECT_EQ(backend->outputsCalls, afterStart);

    // Ten callbacks within 0.3 s; one signal connection, so one debounce each.
    for (int i = 0; i < 10; ++i) {
        backend->reconfigure();
        advance(30);
    }
    // The loop moves the clock 30 ms after each callback, so the tenth came 30 ms before now. The
    // debounce counts from that one: each callback pushes the refresh back.
    const qint64 last = clock->now() - 30;
    // One millisecond short of the limit nothing has run yet; at the limit exactly one refresh
    // does.
    clock->advanceTo(last + DisplayManager::reconfigurationDebounceMs - 1);
    EXPECT_EQ(backend->outputsCalls, afterStart);
    clock->advanceTo(last + DisplayManager::reconfigurationDebounceMs);
    EXPECT_EQ(backend->outputsCalls, afterStart + 1);
    // Nothing is left over from the nine earlier callbacks, however long the wait.
    advance(5000);
    EXPECT_EQ(backend->outputsCalls, afterStart + 1);
}

// External displays sort by name with numbers compared as numbers, so "Monitor 2" comes before
// "Monitor 10". The built-in panel comes last whatever its name.
TEST_F(DisplayManagerTest, ListOrderNamesAndKeys)
{
    addStandardDisplays();
    backend->find(monitor2)->primary = true;
    // A name with trailing blanks, and monitors without name or EDID.
    backend->add(13, QStringLiteral("DP-2"), makeEdid(0x22f0, 5, 0, "Side  "), 4864, {FakeDisplayBackend::mode(130, 800, 600)});
    // Same vendor, model and zero serial number as on DP-2, so only the connector can tell the two
    // apart.
    backend->add(14, QStringLiteral("DP-3"), makeEdid(0x22f0, 5, 0, {}), 5664, {FakeDisplayBackend::mode(140, 800, 600)});
    backend->add(15, QStringLiteral("DP-4"), {}, 6464, {FakeDisplayBackend::mode(150, 800, 600)});
    started();

    // Monitors without a name in their EDID go by their connector.
    EXPECT_EQ(names(), (std::vector<QString>{QStringLiteral("DP-3"), QStringLiteral("DP-4"), QStringLiteral("Monitor 2"),
                                             QStringLiteral("Monitor 10"), QStringLiteral("Side"),
                                             QStringLiteral("Built-in Display")}));
    EXPECT_EQ(manager->displays()[0].id, 14u);
    EXPECT_TRUE(shown(panel).isBuiltIn);
    EXPECT_FALSE(shown(monitor10).isBuiltIn);
    EXPECT_TRUE(shown(monitor2).isMain);
    EXPECT_FALSE(shown(panel).isMain);
    // 0x10ac is 4268 in decimal. With a serial number in the EDID the connector is left out of the
    // key.
    EXPECT_EQ(shown(monitor10).persistentKey, QStringLiteral("4268-7-1001"));
    EXPECT_EQ(shown(15).persistentKey, QStringLiteral("0-0-0-DP-4"));
    EXPECT_EQ(shown(monitor2).screenBounds, QRectF(2944, 0, 1920, 1080));
    EXPECT_EQ(manager->externalDisplays().size(), 5u);
    // The id carries ten times the rate, so 60 Hz is 600. The current mode is the one the output
    // runs, not its preferred 1280 × 1024.
    EXPECT_EQ(shown(monitor10).currentMode->id, QStringLiteral("1024x768@600-1x"));
    EXPECT_EQ(shown(monitor10).allOptions.size(), 3u);
    // The backlight directory was never created here, so the panel falls back to dimming by
    // software.
    EXPECT_EQ(shown(panel).brightnessMode, BrightnessControlMode::softwareDimming);

    // Two of one model without serial numbers keep their stored brightness apart.
    EXPECT_EQ(shown(13).persistentKey, QStringLiteral("8944-5-0-DP-2"));
    EXPECT_EQ(shown(14).persistentKey, QStringLiteral("8944-5-0-DP-3"));
    // Written behind the manager's back: the next refresh has to pick it up.
    settings.setString(DisplayManager::softBrightnessKey(shown(13).persistentKey), QStringLiteral("0.5"));
    manager->refresh(false);
    EXPECT_EQ(shown(13).brightness, 0.5);
    EXPECT_EQ(shown(14).brightness, 1);
    // (1 − 0.5) × 0.78 = 0.39. A display at full brightness has no alpha at all, rather than one
    // of 0.
    EXPECT_NEAR(*manager->dimmer().alpha(13), 0.39, 1e-9);
    EXPECT_FALSE(manager->dimmer().alpha(14));
    EXPECT_EQ(shown(monitor2).brightness, 1);
}

TEST_F(DisplayManagerTest, OnlyExternalDisplaysAreExternal)
{
    addStandardDisplays();
    // Keeps the panel alone, as it was added first.
    backend->list.resize(1);
    started();
    EXPECT_EQ(manager->displays().size(), 1u);
    EXPECT_TRUE(manager->externalDisplays().empty());
}

TEST_F(DisplayManagerTest, SoftDisabledRecordsFollowWhatIsConnected)
{
    addStandardDisplays();
    backend->add(13, QStringLiteral("DP-2"), makeEdid(1, 2, 3, "Gone"), 5000, {FakeDisplayBackend::mode(130, 800, 600)});
    backend->switchOff(monitor2);
    // Stored: a display active again, and one off that is still there.
    settings.setData(recordsKey, SoftDisabledDisplayRecord::encodeList(
                                     {{monitor10, keyOf(monitor10), QStringLiteral("Monitor 10"), true},
                                      {13, QStringLiteral("1-2-3"), QStringLiteral("Gone"), true}}));
    backend->switchOff(13);
    started();
    // monitor10 is active again and loses its record, 13 is still off and keeps its own, and
    // monitor2, found off without a record, gets one behind the stored ones.
    EXPECT_EQ(recordIDs(), (std::vector<quint32>{13, monitor2}));
    EXPECT_EQ(manager->softDisabledStore().softDisabledDisplays()[1].name, QStringLiteral("Monitor 2"));
    // It was found off, not turned off by the manager, and this flag is what later keeps a quit
    // from turning it on.
    EXPECT_FALSE(manager->softDisabledStore().softDisabledDisplays()[1].turnedOffByBrimora);
    EXPECT_EQ(storedRecordIDs(), recordIDs());

    // Unplugged: its record goes at the next refresh. An inactive built-in panel is never recorded.
    backend->list.erase(backend->list.begin() + 3);
    backend->switchOff(panel);
    manager->refresh(false);
    EXPECT_EQ(recordIDs(), (std::vector<quint32>{monitor2}));
    // With nothing changed, a further refresh neither doubles the record nor drops it.
    manager->refresh(false);
    EXPECT_EQ(recordIDs(), (std::vector<quint32>{monitor2}));
}

TEST_F(DisplayManagerTest, QuittingTurnsOnOnlyWhatBrimoraTurnedOff)
{
    addStandardDisplays();
    backend->switchOff(monitor2); // switched off elsewhere
    started();
    manager->turnOffDisplay(monitor10);
    EXPECT_EQ(recordIDs(), (std::vector<quint32>{monitor2, monitor10}));
    EXPECT_FALSE(backend->find(monitor10)->active);

    // When the configuration fails, the records must stay: without them nothing would tell which
    // displays are still to be turned on.
    backend->completeFails = true;
    manager->stop();
    EXPECT_EQ(storedRecordIDs(), (std::vector<quint32>{monitor2, monitor10}));

    backend->completeFails = false;
    // A stop that failed can be repeated, and the second one finishes the work.
    manager->stop();
    EXPECT_TRUE(backend->find(monitor10)->active);
    EXPECT_FALSE(backend->find(monitor2)->active);
    // Only the record of the display that came back on is dropped; the one switched off elsewhere
    // stays recorded and off.
    EXPECT_EQ(storedRecordIDs(), (std::vector<quint32>{monitor2}));
    EXPECT_EQ(recordIDs(), (std::vector<quint32>{monitor2}));
}

TEST_F(DisplayManagerTest, StopWithTwoDisplaysOffTurnsBothOnInOneConfiguration)
{
    addStandardDisplays();
    started();
    manager->turnOffDisplay(monitor10);
    manager->turnOffDisplay(monitor2);
    const int before = backend->completed;
    manager->stop();
    // Both outputs go into a single configuration, so the count rises by one and not by two.
    EXPECT_EQ(backend->completed, before + 1);
    EXPECT_TRUE(backend->find(monitor10)->active && backend->find(monitor2)->active);
    // With no records left the key is removed, rather than kept with an empty list.
    EXPECT_FALSE(settings.contains(recordsKey));
}

TEST_F(DisplayManagerTest, SoftBrightnessDimsTheRampAndStopPutsItBack)
{
    addStandardDisplays();
    settings.setString(QStringLiteral("brimora.displays.softBrightness.") + keyOf(monitor10), QStringLiteral("0.5"));
    // A stored level below the range is taken as 0.
    settings.setString(QStringLiteral("brimora.displays.softBrightness.") + keyOf(monitor2), QStringLiteral("-3"));
    backend->ramps.erase(panel);
    settings.setString(QStringLiteral("brimora.displays.softBrightness.") + keyOf(panel), QStringLiteral("0.2"));
    started();
    // Half brightness takes 0.39 off the ramp: 65535 × 0.61 rounds to 39976.
    EXPECT_EQ(backend->ramps[monitor10].red[255], quint16(std::lround(65535 * 0.61)));
    EXPECT_EQ(shown(monitor2).brightness, 0);
    // Even at level 0 a share of 0.22 is left, 65535 × 0.22 or about 14418, so the picture never
    // goes fully black.
    EXPECT_EQ(backend->ramps[monitor2].red[255], quint16(std::lround(65535 * 0.22)));
    // The panel has no ramp: said so, and nothing pretends to dim it.
    EXPECT_EQ(manager->statusNote(), QStringLiteral("Software dimming is not available for this display."));
    EXPECT_FALSE(manager->dimmer().alpha(panel));

    manager->stop();
    EXPECT_EQ(backend->ramps[monitor10], FakeDisplayBackend::identityRamp());
    EXPECT_EQ(backend->ramps[monitor2], FakeDisplayBackend::identityRamp());
}

TEST_F(DisplayManagerTest, BuiltInPanelWithBacklightIsNative)
{
    addStandardDisplays();
    // The fixture gives the manager this directory for its backlight, so the files have to be
    // there before the start.
    const QString device = dir.filePath(QStringLiteral("backlight/intel_backlight"));
    QDir().mkpath(device);
    for (const auto& [file, text] : {std::pair{"max_brightness", "1200"}, std::pair{"actual_brightness", "300"}}) {
        QFile f(device + QLatin1Char('/') + QLatin1String(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A soft level left in the settings must not count once the panel has a backlight of its own.
    settings.setString(QStringLiteral("brimora.displays.softBrightness.") + keyOf(panel), QStringLiteral("0.2"));
    started();
    EXPECT_EQ(shown(panel).brightnessMode, BrightnessControlMode::appleNative);
    // 300 of 1200 is 0.25: the device's reading wins over the stored 0.2.
    EXPECT_EQ(shown(panel).brightness, 0.25);
    EXPECT_FALSE(manager->dimmer().alpha(panel));
    EXPECT_EQ(shown(monitor2).brightnessMode, BrightnessControlMode::softwareDimming);
}

TEST_F(DisplayManagerTest, AccessibilityFollowsTheProbe)
{
    trusted = false;
    addStandardDisplays();
    started();
    // The answer comes as a future, so events are served before the result is looked at.
    serveEvents();
    EXPECT_FALSE(manager->accessibility().isAccessibilityGranted());
    trusted = true;
    manager->refresh(false);
    serveEvents();
    EXPECT_TRUE(manager->accessibility().isAccessibilityGranted());
    // Being granted access does not by itself make the tap active.
    EXPECT_FALSE(manager->isMediaKeyTapActive());
}

} // namespace DisplayManagerTestFile
