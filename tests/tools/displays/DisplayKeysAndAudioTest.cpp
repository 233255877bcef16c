/*
 * Checks the path of a media key in pieces and then joined up. The first tests cover the choice of
 * the monitor that plays the sound, the geometry and timing of the on-screen indicator, and the
 * turning of a key type and pointer position into an action. The fixture tests then put a manager
 * over a simulated DDC monitor and a fake sound source, hand it actions directly, and compare its
 * own state with the values the monitor received. They wait for the DDC probe to answer before
 * expecting hardware brightness, since the manager dims in software until then.
 */
#include "DisplayManagerFixture.h"
#include "SimulatedDdcMonitor.h"
#include "support/TempHome.h"
#include "tools/displays/DDCChannel.h"
#include "platform/FloatingPanelSystem.h"
#include "tools/displays/DisplayOSDController.h"

#include <QElapsedTimer>

#include <cmath>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DisplayKeysAndAudioTestFile {

namespace {

using Kind = DisplayMediaKeyTap::Action::Kind;
using Transport = AudioOutputDescription::Transport;

// Fills in what the routing cases vary, and leaves the other members at their defaults.
ManagedDisplay monitor(quint32 id, const QString& name, bool ddcVolume, bool builtIn = false)
{
    ManagedDisplay d;
    d.id = id;
    d.name = name;
    d.supportsDDCVolume = ddcVolume;
    d.isBuiltIn = builtIn;
    return d;
}

// With the default transport a case can match by name alone.
AudioOutputDescription out(const char* name, Transport transport = Transport::other)
{
    return {QString::fromUtf8(name), transport};
}

// A sound source whose output the test sets by hand. The counter goes up on start and down on
// stop, so a doubled start shows as 2 and a stray stop as -1.
class FakeAudioOutput : public AudioOutputSource {
public:
    std::optional<AudioOutputDescription> output;
    int listening = 0;
    std::optional<AudioOutputDescription> defaultOutputDevice() const override { return output; }
    void startListening() override { ++listening; }
    void stopListening() override { --listening; }
    void change(std::optional<AudioOutputDescription> next)
    {
        // Stored before the signal, so that a listener asking for the device in its handler gets
        // the new one.
        output = std::move(next);
        Q_EMIT defaultOutputChanged();
    }
};

} // namespace

TEST(MonitorAudioRouting, PicksTheMonitorThatPlaysTheSound)
{
    const std::vector<ManagedDisplay> one{monitor(1, QStringLiteral("Built-in Display"), false, true),
                                          monitor(2, QStringLiteral("DELL U2415"), true),
                                          monitor(3, QStringLiteral("LG HDR 4K"), false)};
    // The second list differs by one more monitor with DDC volume, which makes the choice by
    // transport ambiguous.
    std::vector<ManagedDisplay> two = one;
    two.push_back(monitor(4, QStringLiteral("BenQ GW2480"), true));
    struct Case {
        const char* what;
        std::optional<AudioOutputDescription> output;
        const std::vector<ManagedDisplay>* displays;
        std::optional<quint32> expected;
    };
    const Case cases[] = {
        {"name contains the monitor's, any case, over USB", out("USB: dell u2415 speakers"), &one, 2},
        {"monitor's name contains the output's", out("U2415"), &one, 2},
        {"unmatched name over DisplayPort, one DDC-volume monitor",
         out("HDMI / DisplayPort 2", Transport::displayPort), &one, 2},
        {"unmatched over DisplayPort, two such monitors",
         out("HDMI / DisplayPort 2", Transport::displayPort), &two, std::nullopt},
        {"HDMI to a monitor without DDC volume", out("LG HDR 4K", Transport::hdmi),
         &two, std::nullopt},
        {"built-in speakers", out("Built-in Audio Analog Stereo"), &one, std::nullopt},
        {"no output", std::nullopt, &one, std::nullopt},
    };
    // The match by name comes out the same in any case and in either direction. The transport
    // helps when exactly one monitor has DDC volume; with two, no monitor is chosen over a guess.
    for (const Case& c : cases)
        EXPECT_EQ(ExternalAudioRouter::ddcAudioDisplayID(c.output, *c.displays), c.expected) << c.what;

    auto source = std::make_shared<FakeAudioOutput>();
    ExternalAudioRouter router(source);
    // A stop without a start must not reach the source, or the counter would read -1.
    router.stop();
    EXPECT_EQ(source->listening, 0);
    int changes = 0;
    router.onOutputChanged = [&] { ++changes; };
    router.start();
    // The second start must add no second listener.
    router.start();
    EXPECT_EQ(source->listening, 1);
    source->change(out("DELL U2415"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(router.ddcAudioDisplayID(one), 2u);
}

TEST(OnScreenIndicator, FillsSegmentsAndSitsAboveTheBottom)
{
    struct Case {
        double level;
        bool muted;
        int filled;
    };
    // The level times 16 is rounded: 0.03 gives 0.48 and no segment, 0.032 gives 0.512 and one.
    // Mute empties the bar whatever the level, 1.7 is held at the full 16, and a NaN counts as
    // zero.
    for (const Case& c : {Case{0.5, false, 8}, Case{0.03, false, 0}, Case{0.032, false, 1}, Case{0.8, true, 0},
                          Case{1.7, false, 16}, Case{std::nan(""), false, 0}})
        EXPECT_EQ(DisplayOSDPanelView::filledSegments(c.level, c.muted, 16), c.filled) << c.level;
    // 1024 × 768 at x 2048, nothing reserved: 14 % of 768 is 107.52 above the bottom.
    const DisplayOSDController::ScreenFrames screen{QRect(2048, 0, 1024, 768), QRect(2048, 0, 1024, 768)};
    // Centred across: 2048 + (1024 - 196) / 2 = 2462. Down: 768 - 107.52 - 114 = 546.48, cut to
    // 546.
    EXPECT_EQ(DisplayOSDController::placement(screen, QSize(196, 114)), QPoint(2462, 546));
    // A small screen keeps at least 84 px, measured from the bottom of what panels leave free.
    const DisplayOSDController::ScreenFrames small{QRect(0, 0, 400, 300), QRect(0, 0, 400, 276)};
    // 14 % of this height is at most 42, so the 84 applies: 276 - 84 - 114 = 78. Across, (400 -
    // 200) / 2 = 100.
    EXPECT_EQ(DisplayOSDController::placement(small, QSize(200, 114)), QPoint(100, 78));
}

// The indicator stays its full time after the last show, a show while it is up
// starts that time again, and then it goes on its own.
TEST(OnScreenIndicator, HidesItselfItsTimeAfterTheLastShow)
{
    DisplayOSDController osd({}, nullptr);
    osd.show(1, QStringLiteral("Dell U2720Q"), QStringLiteral("sun.max.fill"), false, 0.5);
    ASSERT_TRUE(osd.isShown());
    QElapsedTimer first;
    first.start();
    // Half the time passes before the second show. If that show didn't restart the timer, the
    // indicator would hide about half a delay later and the last check would fail.
    ASSERT_TRUE(waitUntil([&] { return first.elapsed() >= DisplayOSDController::hideDelayMs / 2; }));
    osd.show(1, QStringLiteral("Dell U2720Q"), QStringLiteral("sun.max.fill"), false, 0.4375);
    QElapsedTimer sinceLast;
    sinceLast.start();
    ASSERT_TRUE(waitUntil([&] { return !osd.isShown(); }, 10000));
    // A precise timer never fires early.
    EXPECT_GE(sinceLast.elapsed(), DisplayOSDController::hideDelayMs);
}

TEST(MediaKeyRouting, ResolvesOnlyWhatItCanServe)
{
    DisplayMediaKeyTap::LockedRoutingState routing;
    // Display 11 can take brightness within its bounds, and 12 plays the sound. Keeping the ids
    // apart shows which rule picked the target.
    routing.set(true, {{11, QRectF(1920, 0, 1024, 768)}}, 12);
    using Action = DisplayMediaKeyTap::Action;
    struct Case {
        const char* what;
        int keyType;
        bool fine;
        QPointF at;
        std::optional<Action> expected;
    };
    // Brightness goes by the pointer: x 2000 lies within 1920 to 2944, x 100 does not. Volume and
    // mute ignore the pointer and go to 12. Mute also drops the fine flag and has the fixed sign
    // 1.
    const Case cases[] = {
        {"brightness up over the DDC display", 2, false, {2000, 10}, Action{Kind::brightness, 11, 1, false}},
        {"brightness down, fine", 3, true, {2000, 10}, Action{Kind::brightness, 11, -1, true}},
        {"brightness over another display", 2, false, {100, 10}, std::nullopt},
        {"volume down to the sound's monitor", 1, false, {100, 10}, Action{Kind::volume, 12, -1, false}},
        {"mute", 7, true, {100, 10}, Action{Kind::mute, 12, 1, false}},
        {"a key type not handled", 16, false, {2000, 10}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayMediaKeyTap::resolve(routing, c.keyType, c.fine, c.at), c.expected) << c.what;
    // Still enabled, but with no bounds and no sound monitor there is no target left.
    routing.set(true, {}, std::nullopt);
    EXPECT_FALSE(DisplayMediaKeyTap::resolve(routing, 0, false, {}));
    // The same bounds and point as the first case, so the switched-off state alone is what refuses
    // the key.
    routing.set(false, {{11, QRectF(1920, 0, 1024, 768)}}, 12);
    EXPECT_FALSE(DisplayMediaKeyTap::resolve(routing, 2, false, {2000, 10}));

    // A held mute toggles once; releases are kept without an action.
    DisplayMediaKeyTap tap(nullptr);
    tap.routing().set(true, {}, 12);
    int actions = 0;
    tap.onAction = [&](const Action&) { ++actions; };
    MediaKeyEvent mute{7};
    EXPECT_TRUE(tap.handle(mute));
    mute.isRepeat = true;
    EXPECT_TRUE(tap.handle(mute));
    mute.isDown = false;
    EXPECT_TRUE(tap.handle(mute));
    // No bounds were set on this tap, so a brightness key has no target and is not taken.
    EXPECT_FALSE(tap.handle(MediaKeyEvent{2}));
    // Lets queued actions arrive before they are counted; a repeat that toggled again would make
    // it 2.
    QCoreApplication::processEvents();
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(tap.start());
}

// The manager over a simulated DDC monitor behind monitor10's connector.
class DisplayDdcLevels : public DisplayManagerTest {
protected:
    FakeDrmTree drm;
    SimulatedDdcMonitor monitor;
    std::unique_ptr<DDCChannel> ddc;
    // Shared with the manager, so a test can change the output while the manager runs.
    std::shared_ptr<FakeAudioOutput> audio = std::make_shared<FakeAudioOutput>();

    void SetUp() override
    {
        // The displays and their EDIDs have to be in place before the backend is moved into the
        // manager.
        addStandardDisplays();
        // Another maker's monitor: a shared vendor alone would score enough to take the bus.
        backend->find(monitor2)->edid = makeEdid(0x4c2d, 8, 1002, "Monitor 2");
        monitor.values = {{0x10, {30, 100}}, {0x62, {50, 100}}, {0x8D, {2, 2}}};
        drm.monitors[4] = &monitor;
        drm.addConnector(QStringLiteral("card0-DP-1"), 4, backend->find(monitor10)->edid);
        ddc = std::make_unique<DDCChannel>(drm.root(), drm.opener());
        audio->output = AudioOutputDescription{QStringLiteral("Monitor 10")};
        DisplayHardware hardware;
        hardware.ddc = ddc.get();
        hardware.audio = audio;
        auto scheduler = std::make_unique<ManualPurgeScheduler>();
        // Taken before the scheduler is moved away; the manager owns the scheduler from then on.
        clock = scheduler.get();
        DisplayManager::AccessibilityAccess access{[] { return QtFuture::makeReadyFuture(true); },
                                                   [] { return QtFuture::makeReadyFuture(true); }};
        manager = std::make_unique<DisplayManager>(settings, std::move(pendingBackend), std::move(scheduler), registry,
                                                   BacklightBrightness(dir.filePath(QStringLiteral("backlight"))),
                                                   access, std::move(hardware));
        manager->start();
    }
    void TearDown() override
    {
        // The manager holds a raw pointer to the channel, so it is destroyed first.
        manager.reset();
        ddc.reset();
    }
    bool probed()
    {
        return waitUntil([&] {
            // Events are processed on each poll so that the probe's answer can reach the manager.
            QCoreApplication::processEvents();
            return shown(monitor10).brightnessMode == BrightnessControlMode::ddcHardware;
        });
    }
    bool monitorReads(quint8 vcp, quint16 value)
    {
        return waitUntil([&] { return monitor.current(vcp) == value; }, 5000);
    }
    // Skips the tap and the routing and hands over an action already aimed at monitor10. The sign
    // gives the direction.
    void press(Kind kind, double sign, bool fine = false)
    {
        manager->handleMediaKeyAction({kind, monitor10, sign, fine});
    }
};

TEST_F(DisplayDdcLevels, KeysStepTheMonitorAndARefreshKeepsWhatWasSet)
{
    // Before the answer the monitor is dimmed in software; Monitor 2 never answers.
    EXPECT_EQ(shown(monitor10).brightnessMode, BrightnessControlMode::softwareDimming);
    ASSERT_TRUE(probed());
    EXPECT_DOUBLE_EQ(shown(monitor10).brightness, 0.3);
    EXPECT_DOUBLE_EQ(shown(monitor10).volume, 0.5);
    EXPECT_TRUE(shown(monitor10).supportsDDCVolume);
    EXPECT_EQ(shown(monitor2).brightnessMode, BrightnessControlMode::softwareDimming);

    press(Kind::brightness, 1);
    // The manager keeps the exact 0.3 + 1/16, while the monitor gets it rounded to 36.
    EXPECT_DOUBLE_EQ(shown(monitor10).brightness, 0.3625);
    EXPECT_TRUE(manager->osd().isShown());
    ASSERT_TRUE(monitorReads(0x10, 36));
    press(Kind::volume, -1);
    ASSERT_TRUE(monitorReads(0x62, 44));
    press(Kind::mute, 1);
    ASSERT_TRUE(monitorReads(0x8D, 1));
    EXPECT_TRUE(shown(monitor10).isMuted);
    // Raising the volume unmutes first.
    press(Kind::volume, 1, true);
    ASSERT_TRUE(monitorReads(0x8D, 2));
    // A fine step is smaller than 1/16: from 0.4375 it ends at 45, where a full step would give
    // 50.
    ASSERT_TRUE(monitorReads(0x62, 45));

    manager->refresh(false);
    // The values now come from the monitor's whole numbers, 36 and 45 of 100, in place of the
    // manager's finer ones.
    EXPECT_DOUBLE_EQ(shown(monitor10).brightness, 0.36);
    EXPECT_DOUBLE_EQ(shown(monitor10).volume, 0.45);
    EXPECT_FALSE(shown(monitor10).isMuted);
    EXPECT_EQ(shown(monitor10).brightnessMode, BrightnessControlMode::ddcHardware);
    // The next press steps from what the monitor now holds.
    press(Kind::brightness, -1);
    // 0.36 - 0.0625 = 0.2975, which rounds to 30.
    ASSERT_TRUE(monitorReads(0x10, 30));
}

TEST_F(DisplayDdcLevels, RoutingFollowsTheSoundAndTheSetting)
{
    ASSERT_TRUE(probed());
    auto routing = manager->mediaKeyTap().routing().get();
    EXPECT_TRUE(routing.enabled);
    EXPECT_EQ(routing.ddcAudioDisplayID, monitor10);
    // Both monitors route brightness; the panel is left to the system.
    ASSERT_EQ(routing.externalBounds.size(), 2u);
    // This name matches no monitor and the transport gives no hint, so volume keys lose their
    // target.
    audio->change(AudioOutputDescription{QStringLiteral("Built-in Audio")});
    EXPECT_FALSE(manager->mediaKeyTap().routing().get().ddcAudioDisplayID);
    manager->setMediaKeysEnabled(false);
    EXPECT_FALSE(manager->mediaKeyTap().routing().get().enabled);

    // Volume and mute need DDC volume; none of it marks a display touched.
    manager->setVolume(0.9, monitor2, false);
    manager->toggleMute(monitor2, false);
    EXPECT_DOUBLE_EQ(shown(monitor2).volume, 0.5);
    EXPECT_FALSE(shown(monitor2).isMuted);
    // There is no display 99, so no indicator may appear for it.
    manager->setBrightness(0.4, 99, true);
    EXPECT_FALSE(manager->osd().isShown());
}

TEST_F(DisplayDdcLevels, TouchedSliderIsPushedToTheMonitorWhenItAnswers)
{
    // Set before the probe has answered. The value is held at 1.0 and stored as the soft
    // brightness.
    manager->setBrightness(1.7, monitor10, false);
    EXPECT_DOUBLE_EQ(shown(monitor10).brightness, 1.0);
    EXPECT_EQ(settings.stringValue(DisplayManager::softBrightnessKey(keyOf(monitor10))).toDouble(), 1.0);
    ASSERT_TRUE(probed());
    EXPECT_DOUBLE_EQ(shown(monitor10).brightness, 1.0);
    // The value set by hand wins over the 30 the monitor started with, and is sent to it as 100.
    ASSERT_TRUE(monitorReads(0x10, 100));
    // Once the monitor does its own brightness the software dimming has to be gone, or the picture
    // would be darkened twice.
    EXPECT_FALSE(manager->dimmer().alpha(monitor10));
}

} // namespace DisplayKeysAndAudioTestFile
