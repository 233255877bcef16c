/*
 * Runs the display manager against an X server with three dummy outputs and, in several tests, the
 * whole Brimora program as a process of its own. Results are read back from the server and from
 * the program's settings file, not just from the manager. The manager in this process is never
 * started, so the tests refresh it by hand; the program works at its own pace and has to be waited
 * for. Modes, ramps and switched-off outputs are state of the server, shared by both, so the order
 * of steps within a test matters.
 */
#include "DummyOutputs.h"
#include "platform/SettingsStore.h"
#include "platform/x11/X11DisplayBackend.h"
#include "services/hotkeys/FakeHotKeySystem.h"
#include "services/hotkeys/GlobalHotKeyRegistry.h"
#include "services/hotkeys/HotKeyDesktop.h"
#include "services/purge/TimerPurgeScheduler.h"
#include "support/BrimoraProcess.h"
#include "support/TempHome.h"
#include "support/X11Probe.h"
#include "tools/displays/DisplayManager.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <csignal>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DisplaysOnDummyTestFile {

namespace {

// As set up they stand from left to right: 2048 × 1536 at 0, then 1024 × 768 at 2048 and again at
// 3072. The first is the built-in panel.
const QString dummy0 = QStringLiteral("DUMMY0"), dummy1 = QStringLiteral("DUMMY1"), dummy2 = QStringLiteral("DUMMY2");
const QString recordsKey = QStringLiteral("brimora.displays.softDisabledRecords");

// Each suite runs on a server of its own (scripts/with-display --dummy).
class DisplaysOnDummy : public ::testing::Test {
protected:
    DummyOutputs outputs;
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("b.conf"))};
    // A fake, so this process grabs no keys on the server, where the launched program grabs its
    // real ones.
    GlobalHotKeyRegistry registry{std::make_unique<FakeHotKeySystem>()};
    // Declared last and so destroyed first, while the settings and the registry it was given still
    // exist.
    std::unique_ptr<DisplayManager> manager;

    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running, so tests can use manager
        // without checking it for null.
        ASSERT_TRUE(outputs.setUp()) << outputs.error.toStdString();
        // The backlight directory named here does not exist, so the built-in output is dimmed
        // through its gamma ramp like the others.
        manager = std::make_unique<DisplayManager>(settings, std::make_unique<X11DisplayBackend>(),
                                                   std::make_unique<TimerPurgeScheduler>(), registry,
                                                   BacklightBrightness(dir.filePath(QStringLiteral("none"))),
                                                   DisplayManager::AccessibilityAccess{});
    }
    // Looks an output up by its connector, as the server hands out the ids. Gives null when the
    // output is not listed. Use the pointer before the next refresh, which may make the list
    // again.
    const ManagedDisplay* listed(const QString& output) const
    {
        for (const auto& d : manager->displays()) {
            if (d.id == outputs.id(output))
                return &d;
        }
        return nullptr;
    }
    // The output must be listed, as the pointer is not checked. If no mode has this width, the
    // result is an empty descriptor.
    DisplayModeDescriptor modeOf(const QString& output, int width) const
    {
        for (const auto& mode : DisplayModeCatalog::flattenedModes(listed(output)->allOptions)) {
            if (mode.width == width)
                return mode;
        }
        return {};
    }
    // An empty geometry stands for an output that is switched off, so this also waits for one to
    // go dark.
    static bool geometryBecomes(const QString& output, const QString& geometry, int timeoutMs = 10000)
    {
        return waitUntil([&] { return DummyOutputs::geometry(output) == geometry; }, timeoutMs);
    }
    // The real program in a home of its own. A first run opens its window once
    // the launch sequence, which starts the display manager, is through.
    bool startBrimora(BrimoraProcess& app)
    {
        app.start();
        X11Probe x11;
        return waitUntil([&] { return !x11.clientWindows(app.pid()).isEmpty(); }, 30000);
    }
    // SIGTERM lets the program quit in good order, so it can turn displays back on and restore
    // ramps before it ends. False means it was still running after 20 seconds.
    static bool terminate(BrimoraProcess& app)
    {
        ::kill(pid_t(app.pid()), SIGTERM);
        return waitUntil([&] { return !app.isRunning(); }, 20000);
    }
    // Opens the file anew on each call, so that polling sees what the other process has written
    // since. A missing key gives an empty array.
    static QByteArray storedData(const TempHome& home, const QString& key)
    {
        return QSettings(home.settingsFile(), QSettings::IniFormat).value(key).toByteArray();
    }
};

} // namespace

using DisplayListOnDummy = DisplaysOnDummy;

TEST_F(DisplayListOnDummy, ListsMonitorsByNameAndKeepsOutsideSwitchOffAtQuit)
{
    manager->refresh(false);
    ASSERT_EQ(manager->displays().size(), 3u);
    std::vector<QString> names, keys;
    for (const auto& d : manager->displays()) {
        names.push_back(d.name);
        keys.push_back(d.persistentKey);
    }
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Monitor 2"), QStringLiteral("Monitor 10"),
                                           QStringLiteral("Built-in Display")}));
    EXPECT_EQ(keys[0], QStringLiteral("4268-514-202"));
    EXPECT_EQ(keys[1], QStringLiteral("4268-10000-1010"));
    // This output has no EDID numbers to go by, so its connector completes the key.
    EXPECT_EQ(keys[2], QStringLiteral("0-0-0-DUMMY0"));
    EXPECT_EQ(manager->displays()[0].id, outputs.id(dummy2));
    EXPECT_TRUE(manager->displays()[2].isBuiltIn && manager->displays()[2].isMain);
    EXPECT_EQ(listed(dummy1)->screenBounds, QRectF(2048, 0, 1024, 768));
    // The probed driver modes come with the two added ones; none is preferred.
    std::vector<QString> options;
    for (const auto& option : listed(dummy1)->allOptions)
        options.push_back(option.id);
    EXPECT_NE(std::find(options.begin(), options.end(), QStringLiteral("1024x768-1x")), options.end());
    EXPECT_NE(std::find(options.begin(), options.end(), QStringLiteral("800x600-1x")), options.end());
    // Since no mode here counts as default or safe, any change of resolution on this output is a
    // risky one, which the revert test relies on.
    for (const auto& mode : DisplayModeCatalog::flattenedModes(listed(dummy1)->allOptions))
        EXPECT_FALSE(mode.isDefault || mode.isSafe) << mode.id.toStdString();

    // Switched off elsewhere before Brimora starts: recorded, and left off at quit.
    DummyOutputs::xrandr({QStringLiteral("--output"), dummy2, QStringLiteral("--off")});
    // Makes sure the output is really off before the program starts, or the rest would prove
    // nothing.
    ASSERT_EQ(DummyOutputs::geometry(dummy2), QString()) << DummyOutputs::xrandr({QStringLiteral("--current")}).toStdString();
    TempHome home;
    BrimoraProcess app(home);
    ASSERT_TRUE(startBrimora(app));
    // The first window maps before the services start: the record follows it.
    auto records = SoftDisabledDisplayRecord::decodeList(storedData(home, recordsKey));
    // Until the first write there is no data to decode and records is empty, so both the optional
    // and the size are checked.
    ASSERT_TRUE(waitUntil([&] {
        records = SoftDisabledDisplayRecord::decodeList(storedData(home, recordsKey));
        return records && records->size() == 1;
    }));
    EXPECT_EQ(records->front().id, outputs.id(dummy2));
    EXPECT_EQ(records->front().name, QStringLiteral("Monitor 2"));
    EXPECT_EQ(records->front().persistentKey, DummyOutputs::keyOf(dummy2));
    ASSERT_TRUE(terminate(app));
    // The program did not turn this output off, so quitting leaves it off.
    EXPECT_EQ(DummyOutputs::geometry(dummy2), QString());
    // The record outlives the quit, because the display it describes is still off.
    EXPECT_FALSE(storedData(home, recordsKey).isEmpty());
}

using DisplayModesOnDummy = DisplaysOnDummy;

TEST_F(DisplayModesOnDummy, RiskyModeRevertsUnlessKept)
{
    manager->refresh(false);
    ASSERT_TRUE(listed(dummy1));
    // Started before the mode is applied, so the time measured covers the whole countdown.
    QElapsedTimer clock;
    clock.start();
    // The mode takes effect at once, but only on trial: unless it is kept, the old one returns
    // when the countdown ends.
    ASSERT_TRUE(manager->applyMode(modeOf(dummy1, 800), outputs.id(dummy1)));
    EXPECT_EQ(DummyOutputs::geometry(dummy1), QStringLiteral("800x600+2048+0"));
    ASSERT_TRUE(manager->resolutionRevert().pendingRevert());
    EXPECT_EQ(manager->resolutionRevert().pendingRevert()->secondsRemaining, 15);
    ASSERT_TRUE(geometryBecomes(dummy1, QStringLiteral("1024x768+2048+0"), 25000));
    // The countdown is 15 seconds; the limits allow for 2 seconds less and 3 more.
    EXPECT_GE(clock.elapsed(), 13000);
    EXPECT_LE(clock.elapsed(), 18000);
    EXPECT_FALSE(manager->resolutionRevert().pendingRevert());
    // The server has the old mode back by now, while the manager's list may follow a little later.
    EXPECT_TRUE(waitUntil([&] { return listed(dummy1)->currentMode->width == 1024; }));

    ASSERT_TRUE(manager->applyMode(modeOf(dummy1, 800), outputs.id(dummy1)));
    ASSERT_TRUE(manager->resolutionRevert().pendingRevert());
    manager->resolutionRevert().keepPendingResolution();
    const QString key = DisplayManager::hidpiKey(DummyOutputs::keyOf(dummy1));
    EXPECT_TRUE(settings.contains(key));
    // The fallback is true, so a missing key could not pass for a stored false.
    EXPECT_FALSE(settings.boolValue(key, true));
    // Past the time the countdown would have ended, the mode is still the kept one.
    EXPECT_TRUE(holdsFor(17000, [&] { return DummyOutputs::geometry(dummy1) == QLatin1String("800x600+2048+0"); }));
}

using DisplayPowerOnDummy = DisplaysOnDummy;

TEST_F(DisplayPowerOnDummy, ShortcutTurnsMonitorsOffAndQuitTurnsThemBackOn)
{
    TempHome home;
    // The stored form of the combination pressed below, Ctrl+Alt+Shift+O. It has to be in place
    // before the program starts.
    home.setSetting(QStringLiteral("brimora.displays.togglePowerShortcut"), QStringLiteral(R"({"keyCode":31,"modifiers":2816})"));
    BrimoraProcess app(home);
    ASSERT_TRUE(startBrimora(app));
    // The shortcut holds once the services run, after the Studio's first picture.
    ASSERT_TRUE(waitUntil([] {
        return OtherXClient().keyHeldElsewhere('o', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT,
                                               OtherXClient::MappedModifier::alt);
    }));
    // Moves the pointer before pressing the keys, because the shortcut acts on the display under
    // it. Both xdotool calls must succeed.
    auto press = [](int x, int y) {
        return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(x),
                                                             QString::number(y)}) == 0
            && QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+o")}) == 0;
    };
    // 2300 lies on dummy1, which covers 2048 to 3071.
    ASSERT_TRUE(press(2300, 300));
    ASSERT_TRUE(geometryBecomes(dummy1, QString()));
    // The output may go dark before the record reaches the file, so the file is waited for as
    // well.
    EXPECT_TRUE(waitUntil([&] { return !storedData(home, recordsKey).isEmpty(); }));
    const auto records = SoftDisabledDisplayRecord::decodeList(storedData(home, recordsKey));
    ASSERT_TRUE(records && records->size() == 1);
    EXPECT_EQ(records->front().id, outputs.id(dummy1));

    // Pressed over the built-in panel, the same keys turn the switched-off monitor back on instead
    // of turning the panel off.
    ASSERT_TRUE(press(300, 300));
    ASSERT_TRUE(geometryBecomes(dummy1, QStringLiteral("1024x768+2048+0")));
    EXPECT_TRUE(waitUntil([&] { return storedData(home, recordsKey).isEmpty(); }));

    // Turned off once more, so that this time it is the quit that has to bring it back.
    ASSERT_TRUE(press(2300, 300));
    ASSERT_TRUE(geometryBecomes(dummy1, QString()));
    ASSERT_TRUE(terminate(app));
    // The monitor returns with its old mode and position, and its neighbour has not moved.
    EXPECT_EQ(DummyOutputs::geometry(dummy1), QStringLiteral("1024x768+2048+0"));
    EXPECT_EQ(DummyOutputs::geometry(dummy2), QStringLiteral("1024x768+3072+0"));
    EXPECT_FALSE(QSettings(home.settingsFile(), QSettings::IniFormat).contains(recordsKey));

    // With the panel the only active output it stays on.
    DummyOutputs::xrandr({QStringLiteral("--output"), dummy1, QStringLiteral("--off"), QStringLiteral("--output"),
                          dummy2, QStringLiteral("--off")});
    // This is the manager of the test's own process. The program has quit, and the list has to be
    // read afresh after the outputs were switched off.
    manager->refresh(false);
    ASSERT_EQ(manager->displays().size(), 1u);
    // Refused with a note, as turning off the last active output would leave nothing to turn it on
    // again with.
    manager->turnOffDisplay(outputs.id(dummy0));
    EXPECT_EQ(manager->statusNote(), QStringLiteral("Brimora always keeps at least one active display on."));
    EXPECT_EQ(DummyOutputs::geometry(dummy0), QStringLiteral("2048x1536+0+0"));
}

using DisplayDimmingOnDummy = DisplaysOnDummy;

TEST_F(DisplayDimmingOnDummy, GammaDimsTheMonitorButNotCaptures)
{
    const QString key = DisplayManager::softBrightnessKey(DummyOutputs::keyOf(dummy1));
    settings.setString(key, QStringLiteral("0.5"));
    manager->refresh(false);
    ASSERT_TRUE(DummyOutputs::brightness(dummy1));
    // Half brightness leaves 1 − 0.5 × 0.78 = 0.61 of the ramp, and only on the output the key
    // belongs to.
    EXPECT_NEAR(*DummyOutputs::brightness(dummy1), 0.61, 0.01);
    EXPECT_NEAR(*DummyOutputs::brightness(dummy2), 1.0, 0.01);
    const QString dimmed = dir.filePath(QStringLiteral("dimmed.png")), plain = dir.filePath(QStringLiteral("plain.png"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), dimmed}), 0);
    settings.setString(key, QStringLiteral("1"));
    manager->refresh(false);
    EXPECT_NEAR(*DummyOutputs::brightness(dummy1), 1.0, 0.01);
    ASSERT_EQ(QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), plain}), 0);
    const QImage a(dimmed), b(plain);
    ASSERT_FALSE(a.isNull());
    // The capture spans all three outputs: 2048 + 1024 + 1024 wide and as high as the tallest,
    // 1536.
    EXPECT_EQ(a.size(), QSize(4096, 1536));
    // A gamma ramp works on the way from the frame buffer to the monitor, so a capture of the root
    // window is the same dimmed or not.
    EXPECT_TRUE(a == b);
    // Gone before the program starts, so that two managers do not set the same ramps.
    manager.reset();

    TempHome home;
    home.setSetting(key, QStringLiteral("0.5"));
    BrimoraProcess app(home);
    ASSERT_TRUE(startBrimora(app));
    // An output whose brightness cannot be read counts as 0 here, which is not near 0.61, so the
    // wait goes on.
    EXPECT_TRUE(waitUntil([] { return std::abs(DummyOutputs::brightness(dummy1).value_or(0) - 0.61) < 0.01; }));
    ASSERT_TRUE(terminate(app));
    // Quitting puts the ramp back, or the monitor would stay dim with no program left to brighten
    // it.
    EXPECT_NEAR(*DummyOutputs::brightness(dummy1), 1.0, 0.01);
}

// Monitors that give no EDID, as the dummy driver's own outputs come up: each
// level stays with its output when the other one's resolution changes, is
// reverted and when the list is made again.
TEST_F(DisplayDimmingOnDummy, EachLevelFollowsItsOutputThroughTheOtherOnesModeChange)
{
    ASSERT_TRUE(outputs.setEdid(dummy1, {}));
    ASSERT_TRUE(outputs.setEdid(dummy2, {}));
    manager->refresh(false);
    ASSERT_EQ(manager->displays().size(), 3u);
    // Checks for each output both the level the manager lists and the ramp the server really has,
    // as either could be right without the other. Level 0.37 must give a ramp of 1 − 0.63 × 0.78 =
    // 0.5086. The first mismatch is reported and ends the check.
    const auto levelsAre = [&](double panel, double first, double second) {
        const std::array<std::pair<QString, double>, 3> wanted{
            std::pair{dummy0, panel}, std::pair{dummy1, first}, std::pair{dummy2, second}};
        for (const auto& [output, level] : wanted) {
            const ManagedDisplay* d = listed(output);
            // The ramp xrandr reads back: (1 − level) × 0.78 taken off.
            const double ramp = 1 - (1 - level) * 0.78;
            if (!d || std::abs(d->brightness - level) > 0.001
                || std::abs(DummyOutputs::brightness(output).value_or(0) - ramp) > 0.01) {
                ADD_FAILURE() << output.toStdString() << " shows " << (d ? d->brightness : -1) << " with ramp "
                              << DummyOutputs::brightness(output).value_or(0) << ", not " << level;
                return false;
            }
        }
        return true;
    };

    // In the first round both monitors hold the same level. In the second only dummy2 is dimmed,
    // so a level that lands on the wrong output shows.
    for (const double dimmed : {0.37, 1.0}) {
        SCOPED_TRACE(dimmed);
        manager->setBrightness(0.37, outputs.id(dummy2), false);
        manager->setBrightness(dimmed, outputs.id(dummy1), false);
        ASSERT_TRUE(levelsAre(1, dimmed, 0.37));
        const QString before = DummyOutputs::geometry(dummy1);
        // Takes the width the output is not running now. Applying the current one would leave the
        // geometry as it is, and the wait below would run out.
        ASSERT_TRUE(manager->applyMode(modeOf(dummy1, before.startsWith(QLatin1String("800")) ? 1024 : 800),
                                       outputs.id(dummy1)));
        ASSERT_TRUE(waitUntil([&] { return DummyOutputs::geometry(dummy1) != before; }));
        // The refresh a reconfiguration brings, as the debounce runs it.
        manager->refresh(true);
        EXPECT_TRUE(levelsAre(1, dimmed, 0.37));
        ASSERT_TRUE(manager->resolutionRevert().pendingRevert().has_value());
        // Reverts at once instead of waiting for the countdown, and leaves the output as the next
        // round expects it.
        manager->resolutionRevert().revertPendingResolution();
        ASSERT_TRUE(geometryBecomes(dummy1, before));
        manager->refresh(true);
        EXPECT_TRUE(levelsAre(1, dimmed, 0.37));
    }
    // A manager made afresh after a quit, as at the next launch, puts back each one's own level.
    manager->stop();
    // The ramp is back to full, so dimming seen after this can only come from the new manager.
    ASSERT_NEAR(DummyOutputs::brightness(dummy2).value_or(0), 1.0, 0.01);
    manager.reset();
    manager = std::make_unique<DisplayManager>(settings, std::make_unique<X11DisplayBackend>(),
                                               std::make_unique<TimerPurgeScheduler>(), registry,
                                               BacklightBrightness(dir.filePath(QStringLiteral("none"))),
                                               DisplayManager::AccessibilityAccess{});
    manager->refresh(false);
    // These are the levels of the last round, which the new manager can know only from the
    // settings.
    EXPECT_TRUE(levelsAre(1, 1, 0.37));
}

} // namespace DisplaysOnDummyTestFile
