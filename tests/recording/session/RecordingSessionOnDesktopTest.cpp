// The recording shortcuts and window presets on a real X server: keys sent
// through XTest, a combination held by another client, the settings rows, and
// a window of another client resized through the window manager.
#include "platform/x11/X11HotKeySystem.h"
#include "recording/overlay/OtherApplication.h"
#include "recording/session/RecordingShortcutSettingsView.h"
#include "recording/session/RecordingStoreFixture.h"
#include "services/hotkeys/HotKeyDesktop.h"
#include "services/hotkeys/ShortcutRecorder.h"
#include "ui/controls/StudioButton.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace RecordingSessionOnDesktopTestFile {

namespace {

using Action = RecordingShortcutController::Action;

// The member order matters: home comes before settings, which takes its file path from it. All
// members outlive the controllers, since those are local to the test bodies.
class RecordingShortcutsOnDesktop : public ::testing::Test {
protected:
    // A separate X connection, so that a key it grabs is refused to the registry below.
    OtherXClient other;
    TempHome home;
    SettingsStore settings{home.settingsFile()};
    GlobalHotKeyRegistry registry{std::make_unique<X11HotKeySystem>()};
    ViewServices views;

    // A fatal failure here keeps the test body from running, so without a display the tests stop
    // at this message.
    void SetUp() override { ASSERT_TRUE(other.connected()) << "run under scripts/with-display"; }

    // The registration callback captures the fixture and forwards to its registry, so a controller
    // must not outlive the test.
    std::unique_ptr<RecordingShortcutController> makeController()
    {
        return std::make_unique<RecordingShortcutController>(
            settings, [this](int keyCode, int modifiers, std::function<void()> handler) {
                return registry.registerHotKey(keyCode, modifiers, std::move(handler));
            });
    }
    QByteArray stored() const { return settings.dataValue(RecordingShortcutController::shortcutsKey); }
    // Comparing parsed objects ignores spacing and key order. An absent value also parses to an
    // empty object, so the test that needs to see a stored {} compares the raw bytes.
    QJsonObject storedObject() const { return QJsonDocument::fromJson(stored()).object(); }
};

// Runs through a default that works, a default held by another client, clearing that one, and
// restoring the defaults.
TEST_F(RecordingShortcutsOnDesktop, DefaultsFireConflictsShowAndChangesAreStored)
{
    const X11HotKeyKeymap keymap = other.keymap();
    // Grabs work on keycodes, which depend on the keyboard layout, so the code for p is looked up
    // instead of written in.
    const std::optional<xcb_keycode_t> p = keymap.keycodeFor('p');
    ASSERT_TRUE(p);
    const X11ModifierMasks masks = keymap.modifierMasks();
    // X matches a grab against the exact modifier state, so Alt+Shift+P has to be grabbed once for
    // each combination of the lock keys. It must happen before the controller starts, or the
    // controller would get the keys first.
    for (quint16 mask : x11LockVariants(quint16(XCB_MOD_MASK_SHIFT | masks.alt), masks.numLock))
        ASSERT_TRUE(other.grab(*p, mask));

    auto controller = makeController();
    int startStops = 0;
    controller->setOnStartStopTrigger([&] { ++startStops; });
    controller->start();
    RecordingShortcutSettingsView view(*controller, views.l10n, views.theme);
    view.show();

    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("alt+shift+r")}));
    ASSERT_TRUE(waitUntil([&] { return startStops == 1; }));
    // Watching for another 300 ms shows that one key press does not trigger the action twice.
    EXPECT_TRUE(holdsFor(300, [&] { return startStops == 1; }));
    // Running on defaults writes nothing; the key appears only after a change.
    EXPECT_FALSE(settings.contains(RecordingShortcutController::shortcutsKey));

    // Only the pause combination is held by the other client, so the start combination registers
    // normally and its row shows no conflict.
    EXPECT_EQ(controller->conflicts(), QSet<Action>{Action::pauseResume});
    EXPECT_TRUE(view.conflictLabel(Action::pauseResume)->isVisible());
    EXPECT_EQ(view.conflictLabel(Action::pauseResume)->text(), QStringLiteral("Conflict"));
    EXPECT_FALSE(view.conflictLabel(Action::startStop)->isVisible());
    EXPECT_EQ(view.titleLabel(Action::pauseResume)->text(), QStringLiteral("Pause / Resume Recording"));

    // Cleared from its row: stored as null, no conflict left.
    ShortcutRecorder* recorder = view.recorder(Action::pauseResume);
    recorder->startRecording();
    // Backspace while recording clears the shortcut instead of becoming part of a new one.
    QTest::keyClick(recorder, Qt::Key_Backspace);
    // Null means the user wants no shortcut, whereas a missing entry means the default. That is
    // why startStop, which was not changed, does not appear here.
    EXPECT_EQ(storedObject(), (QJsonObject{{QStringLiteral("pauseResume"), QJsonValue()}}));
    EXPECT_FALSE(view.conflictLabel(Action::pauseResume)->isVisible());
    EXPECT_EQ(recorder->shortcut(), std::nullopt);

    view.restoreButton()->click();
    // Restoring drops the null entry and leaves an empty object, so both actions fall back to
    // their defaults.
    EXPECT_EQ(stored(), QByteArray("{}"));
    // The other client still holds its grab, so registering the default again brings the conflict
    // back.
    EXPECT_TRUE(view.conflictLabel(Action::pauseResume)->isVisible());
    EXPECT_EQ(recorder->shortcut(), RecordingShortcutController::defaultCombo(Action::pauseResume));
}

TEST_F(RecordingShortcutsOnDesktop, AStoredCombinationIsRegisteredAndTheStoredValueTidied)
{
    // Must be stored before the controller is made, because the controller reads it on
    // construction. The entry named other matches no action.
    settings.setData(RecordingShortcutController::shortcutsKey,
                     R"({"startStop": {"keyCode": 15, "modifiers": 256}, "other": null})");
    auto controller = makeController();
    int startStops = 0;
    controller->setOnStartStopTrigger([&] { ++startStops; });
    // Checked before start(): the unknown entry is already gone and the valid one is kept
    // unchanged.
    EXPECT_EQ(storedObject(), QJsonDocument::fromJson(R"({"startStop": {"keyCode": 15, "modifiers": 256}})").object());
    controller->start();
    // The stored key code and modifiers are expected to answer to Ctrl+R in place of the default
    // Alt+Shift+R.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+r")}));
    ASSERT_TRUE(waitUntil([&] { return startStops == 1; }));
    // The default is free again.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("alt+shift+r"), QStringLiteral("ctrl+r")}));
    ASSERT_TRUE(waitUntil([&] { return startStops == 2; }));
}

class RecordingStoreOnDesktop : public RecordingStoreFixture {
protected:
    QProcess client;
    void TearDown() override
    {
        // The helper does not end with the test by itself. The wait is bounded at five seconds and
        // returns at once when no process was started.
        client.kill();
        client.waitForFinished(5000);
    }
};

// Asks for the preset first with no window selected and then with one, and checks the result on
// the X server as well as in the status message.
TEST_F(RecordingStoreOnDesktop, PresetResizesTheSelectedWindowOfAnotherClient)
{
    RecordingSessionStore& s = makeStore();
    // Attached before the first request, so its count is a running total: one after the refusal
    // and two after the resize.
    QSignalSpy statuses(&s.state(), &RecordingSessionState::statusMessageChanged);
    s.applyWindowSizePreset(WindowResizePreset::hd16x9);
    ASSERT_TRUE(waitUntil([&] { return statuses.count() == 1; }));
    EXPECT_EQ(s.state().statusMessage(), QStringLiteral("Select a window to resize first."));

    client.start(QCoreApplication::applicationDirPath() + QStringLiteral("/brimora-test-xclient"),
                 {QStringLiteral("overlapping")});
    quint32 upper = 0;
    // The pattern is anchored, so a window whose title merely contains Upper is not taken. The
    // window's id is returned through upper.
    ASSERT_TRUE(desktop::activateFoundWindow({QStringLiteral("--name"), QStringLiteral("^Upper$")}, upper));
    // The device list is refreshed on every try, because a window that has just appeared may not
    // be in the first one.
    ASSERT_TRUE(waitUntil([&] {
        finish(s.setup().refreshCaptureDevices());
        return std::any_of(s.setup().windows().cbegin(), s.setup().windows().cend(), [&](const WindowInfo& w) { return w.id == upper; });
    }));
    s.setup().setSelectedWindowID(upper);
    // The wait above has proved that the window is listed, so the search result can be
    // dereferenced. The name is copied, as the iterator points into a list that a later refresh
    // may replace.
    const auto listed = std::find_if(s.setup().windows().cbegin(), s.setup().windows().cend(),
                                     [&](const WindowInfo& w) { return w.id == upper; });
    const QString appName = listed->appName;

    s.applyWindowSizePreset(WindowResizePreset::hd16x9);
    ASSERT_TRUE(waitUntil([&] { return statuses.count() == 2; }));
    EXPECT_EQ(s.state().statusMessage(), QStringLiteral("Resized %1 to 1280x720.").arg(appName));
    // The preset means the outer size, frame included. The extents come as left, right, top,
    // bottom: with 1, 1, 24, 1 a client area of 1278x695 gives 1280x720.
    const auto outerSize = [&] {
        const QRect client = desktop::geometryOnRoot(upper);
        const QString line = desktop::run(QStringLiteral("xprop"),
                                          {QStringLiteral("-id"), desktop::hex(upper), QStringLiteral("_NET_FRAME_EXTENTS")});
        const QStringList n = line.section(QLatin1Char('='), 1).split(QLatin1Char(','));
        // A window without the property has no four numbers to read, and its client size then
        // counts as the outer size.
        if (n.size() < 4)
            return client.size();
        return client.size() + QSize(n[0].trimmed().toInt() + n[1].trimmed().toInt(),
                                     n[2].trimmed().toInt() + n[3].trimmed().toInt());
    };
    // The window manager applies the resize in its own time, so the size may still change after
    // the status message. On failure the size is measured again for the output.
    EXPECT_TRUE(waitUntil([&] { return outerSize() == QSize(1280, 720); }))
        << outerSize().width() << "x" << outerSize().height();
}

} // namespace

} // namespace RecordingSessionOnDesktopTestFile
