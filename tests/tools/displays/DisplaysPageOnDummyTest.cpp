// The shipped program's Displays page on the dummy X server: DUMMY0 a panel,
// DUMMY1 "Monitor 10" (1024 × 768 and 800 × 600), DUMMY2 "Monitor 2" switched
// off before the start. What the page shows is read, its buttons pressed and
// its sliders dragged the way a screen reader and a hand would.
#include "DummyOutputs.h"
#include "shell/home/AccessibilityProbe.h"
#include "services/hotkeys/HotKeyDesktop.h"
#include "support/BrimoraProcess.h"
#include "support/TempHome.h"
#include "support/TestPointer.h"
#include "support/X11Probe.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DisplaysPageOnDummyTestFile {

namespace {

using Node = AccessibilityProbe::Node;

// Fixture that starts the real program on its Displays page for each test, then reads it through
// its accessibility tree. Tests compare three views of the same state: what the page shows
// (inside, card, brightnessLabel), what the X server reports (DummyOutputs) and what the settings
// file holds (stored). The program is a separate process that answers in its own time, so nearly
// every check polls.
class DisplaysPageOnDummy : public ::testing::Test {
protected:
    DummyOutputs outputs;
    TempHome home;
    X11Probe x11;
    AccessibilityProbe a11y;
    // Optional because the process object is made in SetUp, once the home holds its settings.
    // Declared last, so it is destroyed first, while the home and the outputs it uses still exist.
    std::optional<BrimoraProcess> app;

    void SetUp() override
    {
        // A fatal failure anywhere in SetUp skips the test body but still runs TearDown, which is
        // why TearDown asks whether app was ever made.
        ASSERT_TRUE(outputs.setUp()) << outputs.error.toStdString();
        ASSERT_TRUE(a11y.connected());
        DummyOutputs::xrandr({QStringLiteral("--output"), QStringLiteral("DUMMY2"), QStringLiteral("--off")});
        // Throughout this file an empty geometry is the sign that an output is off.
        ASSERT_TRUE(DummyOutputs::geometry(QStringLiteral("DUMMY2")).isEmpty());
        // The tests send keys by name and powerKeysFree looks up the keycode of 'o', so the layout
        // is fixed here rather than taken from whatever the server had.
        ASSERT_EQ(QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-rules"), QStringLiteral("evdev"),
                                                                  QStringLiteral("-model"), QStringLiteral("pc105"),
                                                                  QStringLiteral("-layout"), QStringLiteral("us")}),
                  0);
        // Qt builds its accessibility tree on Linux only when assistive technology is detected,
        // unless this variable is set. It and the setting below must be in place before the
        // program starts.
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        home.setSetting(QStringLiteral("brimora.onboardingCompleted.v1"), QStringLiteral("true"));
        app.emplace(home);
        app->start({QStringLiteral("--tool"), QStringLiteral("screen.displays")});
        // Also the start barrier: card polls for up to 20 seconds, so a test body begins with
        // Monitor 10's card already on the page.
        ASSERT_TRUE(card(QStringLiteral("Monitor 10"))) << "the page never showed Monitor 10's card";
    }
    void TearDown() override
    {
        if (app && app->isRunning()) {
            ::kill(pid_t(app->pid()), SIGTERM);
            // Waits for the program to be gone, so that it doesn't act on the outputs or the
            // settings file while the fixture is taken down.
            waitUntil([&] { return !app->isRunning(); }, 20000);
        }
        // The variable belongs to the test process itself and would otherwise carry over into the
        // tests that run after this one.
        qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    }

    // Takes a fresh snapshot on each call. It dereferences app, so it is valid only after SetUp
    // has made the process.
    std::optional<Node> tree() const { return a11y.tree(app->pid()); }
    // The first showing node under a showing holder named `holder` that passes the test.
    std::optional<Node> inside(const QString& holder, const std::function<bool(const Node&)>& test,
                               int timeoutMs = 20000) const
    {
        std::optional<Node> found;
        // Each round fetches a new tree, because an old snapshot never shows a later change. A
        // missing tree counts as "not yet" and is retried until the timeout.
        waitUntil([&] {
            const auto root = tree();
            if (!root)
                return false;
            // Several nodes may carry the holder's name, so each is searched until one has a match
            // below it.
            for (const Node* h : AccessibilityProbe::find(*root, [&](const Node& n) { return n.showing && n.name == holder; })) {
                // The holder itself is left out, so a test that its own node would pass has to be
                // met by a different node.
                const auto hits = AccessibilityProbe::find(*h, [&](const Node& n) { return n.showing && &n != h && test(n); });
                if (!hits.isEmpty()) {
                    // Copied out, since the hits point into root, which ends with this round of
                    // the lambda.
                    found = *hits.first();
                    return true;
                }
            }
            return false;
        }, timeoutMs);
        return found;
    }
    static std::function<bool(const Node&)> is(const QString& role, const QString& name)
    {
        // Captures by value, because the returned function is used after the role and name passed
        // in are gone. Both must match exactly.
        return [=](const Node& n) { return n.role == role && n.name == name; };
    }
    // A display's card is the holder of its "Brightness" slider.
    std::optional<Node> card(const QString& display) const
    {
        // For "Monitor 10" this looks for a slider named "Monitor 10 · Brightness". A display that
        // is turned off shows a button instead, so finding a card also tells that the page treats
        // the display as on.
        return inside(display, is(QStringLiteral("slider"), display + QStringLiteral(" · Brightness")));
    }
    bool press(const QString& holder, const QString& button) const
    {
        const auto node = inside(holder, is(QStringLiteral("push button"), button));
        // False both when the button never showed within inside's 20 seconds and when the press
        // itself failed.
        return node && a11y.press(*node);
    }
    // The percent label of a card's brightness.
    QString brightnessLabel(const QString& display) const
    {
        const auto label = inside(display, [](const Node& n) {
            return n.role == QStringLiteral("label") && n.name.endsWith(QLatin1Char('%'));
        }, 2000);
        // Empty when no label is found within 2 seconds. An empty string also differs from "100%",
        // so callers that wait for a change must rule it out as well.
        return label ? label->name : QString();
    }
    int top(const std::optional<Node>& node) const
    {
        // A missing node or missing extents gives -1, which sorts above any positive position, so
        // callers assert their nodes before they compare tops.
        const auto box = node ? a11y.extents(*node) : std::nullopt;
        return box ? box->top() : -1;
    }
    QString stored(const QString& key) const
    {
        // A new QSettings on each call picks up what the program has written to the file since the
        // last one. An absent key and an empty value both come back as an empty string, and the
        // test of clearing the shortcut relies on that.
        const QSettings settings(home.settingsFile(), QSettings::IniFormat);
        return settings.value(key).toString();
    }
    // Where the handle of a slider rests for a value, on its extents.
    static QPoint handleAt(const QRect& box, const AccessibilityProbe::Value& range, double value)
    {
        constexpr int handle = 14;
        // The divisor is at least 1, so a slider with a single option (minimum equal to maximum)
        // gives 0 instead of dividing by zero.
        const double t = (value - range.minimum) / std::max(1.0, range.maximum - range.minimum);
        // The handle's centre travels over the width less one handle, starting half a handle in.
        // With left 100, width 214, range 0 to 100 and value 40, t is 0.4 and x is 100 + 7 + 80 =
        // 187.
        return {box.left() + handle / 2 + int(std::lround(t * (box.width() - handle))), box.center().y()};
    }
    // Whether another client may take Ctrl+Alt+Shift+O, that is whether Brimora holds it no more.
    static bool powerKeysFree()
    {
        // A separate X connection, needed because X grants a key with its modifiers to one client
        // at a time, and the question is whether some other client has it.
        OtherXClient other;
        const X11HotKeyKeymap keymap = other.keymap();
        // Control and Shift have fixed modifier bits in X, while the bit for Alt depends on the
        // keymap and is looked up. The keycode is dereferenced unchecked, which counts on the us
        // layout from SetUp having an 'o'.
        return !other.heldElsewhere(*keymap.keycodeFor('o'),
                                    quint16(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT | keymap.modifierMasks().alt));
    }
    static QString key(const QString& keys)
    {
        // The exit code of xdotool as text, "0" for success. That says only that the keys were
        // sent, not that the program has acted on them, so callers go on to wait for an effect.
        return QString::number(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}));
    }
};

} // namespace

// Checks the order of the page from top to bottom (turned off, external, built-in), then follows
// one drag from the slider to the label, the settings file and the output itself.
TEST_F(DisplaysPageOnDummy, ShowsTurnedOffDisplaysThenCardsAndDimsMonitor10ByDrag)
{
    const auto turnedOff = inside(QStringLiteral("Monitor 2"), is(QStringLiteral("push button"), QStringLiteral("Turn On Display")));
    ASSERT_TRUE(turnedOff) << "Monitor 2 is not listed as turned off";
    const auto monitor = card(QStringLiteral("Monitor 10"));
    const auto panel = card(QStringLiteral("Built-in Display"));
    ASSERT_TRUE(monitor && panel);
    EXPECT_LT(top(turnedOff), top(monitor));
    EXPECT_LT(top(monitor), top(panel));
    EXPECT_TRUE(inside(QStringLiteral("Monitor 10"), is(QStringLiteral("label"), QStringLiteral("Software Dimming"))));
    EXPECT_TRUE(inside(QStringLiteral("Monitor 10"), is(QStringLiteral("label"),
        QStringLiteral("Software dimming active (screenshots & screen recordings remain at full brightness)."))));
    EXPECT_TRUE(inside(QStringLiteral("Monitor 10"), is(QStringLiteral("push button"), QStringLiteral("Turn Off"))));
    EXPECT_TRUE(inside(QStringLiteral("Built-in Display"), is(QStringLiteral("label"), QStringLiteral("Built-in"))));
    // Absence can only be shown by waiting out the whole timeout, hence 1 second instead of 20.
    // The card was found above, so the button has had its chance to appear.
    EXPECT_FALSE(inside(QStringLiteral("Built-in Display"), is(QStringLiteral("push button"), QStringLiteral("Turn Off")), 1000));

    const auto slider = inside(QStringLiteral("Monitor 10"), is(QStringLiteral("slider"), QStringLiteral("Monitor 10 · Brightness")));
    ASSERT_TRUE(slider);
    const auto box = a11y.extents(*slider);
    const auto range = a11y.value(*slider);
    ASSERT_TRUE(box && range);
    const QString before = brightnessLabel(QStringLiteral("Monitor 10"));
    ASSERT_EQ(before, QStringLiteral("100%"));
    TestPointer pointer;
    // Pressed where the handle rests now, so the drag takes hold of the handle. The target is 40%
    // of the maximum in the slider's own units: 40 if the maximum is 100.
    pointer.pressAndDrag(handleAt(*box, *range, range->current), handleAt(*box, *range, range->maximum * 0.4));
    QString during;
    // Read while the button is still down, which shows that the label follows the drag and doesn't
    // wait for the release.
    EXPECT_TRUE(waitUntil([&] { return (during = brightnessLabel(QStringLiteral("Monitor 10"))) != before; }));
    pointer.release();
    ASSERT_TRUE(during.endsWith(QLatin1Char('%')) && during != before) << during.toStdString();
    // Read again after the release, as the label may have moved on since the first change was
    // seen. The stored level is compared with this later reading.
    const QString settled = brightnessLabel(QStringLiteral("Monitor 10"));
    const QString level = QStringLiteral("brimora.displays.softBrightness.") + DummyOutputs::keyOf(QStringLiteral("DUMMY1"));
    ASSERT_TRUE(waitUntil([&] { return !stored(level).isEmpty(); }));
    // The label is a percentage and the stored level a fraction: "40%" loses its last character,
    // becomes 40 and then 0.40. The tolerance covers the label's rounding to whole percents.
    EXPECT_NEAR(stored(level).toDouble(), settled.chopped(1).toDouble() / 100, 0.01) << settled.toStdString();
    const auto gamma = DummyOutputs::brightness(QStringLiteral("DUMMY1"));
    ASSERT_TRUE(gamma);
    // The output's own reading must have dropped below full, so the drag reached the X server and
    // not just the page.
    EXPECT_LT(*gamma, 1.0);
}

// Two monitors whose EDIDs give no name and no serial, the second one coming
// on: each card is named by its connector, and the level dragged on one stays
// there when the other one's resolution changes.
TEST_F(DisplaysPageOnDummy, MonitorsWithoutANameGoByTheirConnectorAndKeepTheirOwnLevel)
{
    const QString first = QStringLiteral("DUMMY1"), second = QStringLiteral("DUMMY2");
    // The program is already running, so Monitor 10's card has to change its name to DUMMY1 while
    // the page is open.
    ASSERT_TRUE(outputs.setEdid(first, {}));
    ASSERT_TRUE(outputs.setEdid(second, {}));
    DummyOutputs::xrandr({QStringLiteral("--output"), second, QStringLiteral("--mode"), QStringLiteral("1024x768"),
                          QStringLiteral("--right-of"), first});
    ASSERT_TRUE(card(first) && card(second)) << "the cards are not named by their connectors";
    EXPECT_TRUE(card(QStringLiteral("Built-in Display")));

    const auto slider = inside(second, is(QStringLiteral("slider"), second + QStringLiteral(" · Brightness")));
    ASSERT_TRUE(slider);
    const auto box = a11y.extents(*slider);
    const auto range = a11y.value(*slider);
    ASSERT_TRUE(box && range);
    TestPointer pointer;
    pointer.pressAndDrag(handleAt(*box, *range, range->current), handleAt(*box, *range, range->maximum * 0.4));
    pointer.release();
    QString dimmed;
    // The lambda assigns dimmed on each poll, so it keeps the reading that ended the wait, and
    // line by line the later checks compare against that value.
    ASSERT_TRUE(waitUntil([&] { return (dimmed = brightnessLabel(second)) != QStringLiteral("100%") && !dimmed.isEmpty(); }));
    // A missing reading becomes 1, which fails the check below instead of passing as dimmed.
    // Staying under 0.9 keeps the level well clear of the 0.01 tolerances used later, so a level
    // that moved to another output would be noticed.
    const double ramp = DummyOutputs::brightness(second).value_or(1);
    ASSERT_LT(ramp, 0.9);

    // Changed outside Brimora, as a monitor's own menu or xrandr would.
    DummyOutputs::xrandr({QStringLiteral("--output"), first, QStringLiteral("--mode"), QStringLiteral("800x600")});
    // This label is the barrier for what follows: once it shows, the page has taken in the new
    // mode, and the levels below are those after the change.
    ASSERT_TRUE(inside(first, is(QStringLiteral("label"), QStringLiteral("800 × 600"))))
        << "the page did not follow the new resolution";
    EXPECT_EQ(brightnessLabel(first), QStringLiteral("100%"));
    EXPECT_EQ(brightnessLabel(QStringLiteral("Built-in Display")), QStringLiteral("100%"));
    EXPECT_EQ(brightnessLabel(second), dimmed);
    // Here a missing reading becomes 0, the opposite of the default above, so that it fails a
    // check that expects full brightness.
    EXPECT_NEAR(DummyOutputs::brightness(first).value_or(0), 1.0, 0.01);
    EXPECT_NEAR(DummyOutputs::brightness(QStringLiteral("DUMMY0")).value_or(0), 1.0, 0.01);
    EXPECT_NEAR(DummyOutputs::brightness(second).value_or(0), ramp, 0.01);
}

// Uses the same button path for a display the test turned off and for one that was off before the
// start, then checks that a resolution is applied on release and can be taken back.
TEST_F(DisplaysPageOnDummy, TurnsDisplaysOffAndOnAndRevertsAResolutionFromTheSlider)
{
    ASSERT_TRUE(press(QStringLiteral("Monitor 10"), QStringLiteral("Turn Off")));
    ASSERT_TRUE(waitUntil([] { return DummyOutputs::geometry(QStringLiteral("DUMMY1")).isEmpty(); }));
    // With no arguments xrandr lists the outputs. DUMMY1 must still count as connected, so it was
    // switched off and not unplugged.
    EXPECT_TRUE(DummyOutputs::xrandr({}).contains(QStringLiteral("DUMMY1 connected")));
    ASSERT_TRUE(inside(QStringLiteral("Monitor 10"), is(QStringLiteral("push button"), QStringLiteral("Turn On Display"))));
    for (const auto& [name, output] : {std::pair{"Monitor 10", "DUMMY1"}, std::pair{"Monitor 2", "DUMMY2"}}) {
        ASSERT_TRUE(press(QString::fromUtf8(name), QStringLiteral("Turn On Display"))) << name;
        EXPECT_TRUE(waitUntil([&] { return !DummyOutputs::geometry(QString::fromUtf8(output)).isEmpty(); }, 2000)) << name;
    }

    ASSERT_TRUE(card(QStringLiteral("Monitor 10")));
    const QString sliderName = QStringLiteral("Monitor 10 · Resolution");
    const auto slider = inside(QStringLiteral("Monitor 10"), is(QStringLiteral("slider"), sliderName));
    ASSERT_TRUE(slider);
    const auto box = a11y.extents(*slider);
    const auto range = a11y.value(*slider);
    ASSERT_TRUE(box && range);
    // The part before the first '+' is the size: "1024x768+1920+0" gives "1024x768", whatever the
    // position.
    ASSERT_EQ(DummyOutputs::geometry(QStringLiteral("DUMMY1")).section(QLatin1Char('+'), 0, 0), QStringLiteral("1024x768"));
    // Held, the thumb moves left one option at a time until the value reads 800 × 600.
    TestPointer pointer;
    // Start and end are the same point, so the thumb is held without being moved.
    pointer.pressAndDrag(handleAt(*box, *range, range->current), handleAt(*box, *range, range->current));
    bool onTarget = false;
    // Slider values are option indexes here. From a current index of 3 and a minimum of 0 it tries
    // 2, 1 and 0, giving the label up to 1.5 seconds at each and stopping at the first that reads
    // 800 × 600.
    for (double index = range->current - 1; index >= range->minimum && !onTarget; --index) {
        pointer.move(handleAt(*box, *range, index));
        onTarget = inside(QStringLiteral("Monitor 10"), is(QStringLiteral("label"), QStringLiteral("800 × 600")), 1500).has_value();
    }
    // With the button still down the output must keep its old mode; the label previews the choice
    // and the release applies it.
    EXPECT_EQ(DummyOutputs::geometry(QStringLiteral("DUMMY1")).section(QLatin1Char('+'), 0, 0), QStringLiteral("1024x768"));
    // Released before onTarget is asserted, so a search that found nothing doesn't leave the test
    // with the button held.
    pointer.release();
    ASSERT_TRUE(onTarget);
    EXPECT_TRUE(waitUntil([] {
        return DummyOutputs::geometry(QStringLiteral("DUMMY1")).section(QLatin1Char('+'), 0, 0) == QLatin1String("800x600");
    }));
    // The question and its countdown must show in the same snapshot.
    ASSERT_TRUE(waitUntil([&] {
        const auto root = tree();
        if (!root)
            return false;
        const auto hits = AccessibilityProbe::find(*root, [](const Node& n) {
            return n.showing && n.name.startsWith(QStringLiteral("Keep 800 × 600 · ")) && n.name.endsWith(QStringLiteral(" for Monitor 10?"));
        });
        // The text ends in the first digit of the count, so 15 and 10 match, while 9 does not.
        const auto countdown = AccessibilityProbe::find(*root, [](const Node& n) {
            return n.showing && n.name.startsWith(QStringLiteral("Reverting to previous resolution in 1"));
        });
        return !hits.isEmpty() && !countdown.isEmpty();
    }));
    // A new snapshot, since the one in the lambda is gone. It must stay alive as long as revert is
    // used, because the hits point into it.
    const auto root = tree();
    ASSERT_TRUE(root);
    const auto revert = AccessibilityProbe::find(*root, [](const Node& n) {
        return n.showing && n.role == QStringLiteral("push button") && n.name == QStringLiteral("Revert Now");
    });
    ASSERT_FALSE(revert.isEmpty());
    ASSERT_TRUE(a11y.press(*revert.first()));
    EXPECT_TRUE(waitUntil([] {
        return DummyOutputs::geometry(QStringLiteral("DUMMY1")).section(QLatin1Char('+'), 0, 0) == QLatin1String("1024x768");
    }));
}

// Follows one shortcut through its life: recorded, stored, held on the X server, fired on the
// display under the pointer, cleared and released again. Each stage is awaited before the next
// begins, because a key sent too early would go to the wrong place.
TEST_F(DisplaysPageOnDummy, RecordedPowerShortcutTurnsOffTheDisplayUnderThePointerUntilCleared)
{
    const QString storedKey = QStringLiteral("brimora.displays.togglePowerShortcut");
    ASSERT_TRUE(press(QStringLiteral("Keyboard Keys & Shortcuts"), QStringLiteral("Record…")));
    // The changed button text shows that the recorder is listening. Keys sent before that would
    // not be recorded.
    ASSERT_TRUE(inside(QStringLiteral("Keyboard Keys & Shortcuts"), is(QStringLiteral("push button"), QStringLiteral("Press keys…"))));
    ASSERT_EQ(key(QStringLiteral("ctrl+alt+shift+o")), QStringLiteral("0"));
    ASSERT_TRUE(waitUntil([&] { return !stored(storedKey).isEmpty(); }));
    const QSettings settings(home.settingsFile(), QSettings::IniFormat);
    // The ini value is a JSON object kept as text, with the key and the modifiers as numbers,
    // unlike the readable form on the button.
    const QJsonObject combo = QJsonDocument::fromJson(settings.value(storedKey).toByteArray()).object();
    EXPECT_EQ(combo.value(QStringLiteral("keyCode")).toInt(), 31);
    EXPECT_EQ(combo.value(QStringLiteral("modifiers")).toInt(), 2816);

    // The page shows the shortcut only after the recording has ended and the
    // keys have been asked of the X server, so by then they are Brimora's.
    ASSERT_TRUE(inside(QStringLiteral("Keyboard Keys & Shortcuts"),
                       is(QStringLiteral("push button"), QStringLiteral("Alt+Shift+Ctrl+O"))));
    ASSERT_FALSE(powerKeysFree());
    // Synced, so the pointer is on Monitor 10 before the keys come from another client.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                                            QStringLiteral("2300"), QStringLiteral("300")}),
              0);
    // The same keys as in the recording, but now they should act as the shortcut.
    ASSERT_EQ(key(QStringLiteral("ctrl+alt+shift+o")), QStringLiteral("0"));
    // The streamed lambda is called only when the assertion fails, so its probes cost nothing in a
    // passing run.
    ASSERT_TRUE(waitUntil([] { return DummyOutputs::geometry(QStringLiteral("DUMMY1")).isEmpty(); })) << [&] {
        // Whether the keys were still Brimora's, where the pointer was and what the page said.
        QProcess pointer;
        pointer.start(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation")});
        pointer.waitForFinished();
        std::string note = "none";
        if (const auto root = tree()) {
            const auto notes = AccessibilityProbe::find(*root, [](const Node& n) {
                return n.showing && n.role == QStringLiteral("label")
                    && (n.name.startsWith(QStringLiteral("Could not")) || n.name.startsWith(QStringLiteral("Brimora always"))
                        || n.name.startsWith(QStringLiteral("Display power")));
            });
            if (!notes.isEmpty())
                note = notes.first()->name.toStdString();
        }
        return std::string(powerKeysFree() ? "keys free" : "keys held") + ", pointer "
            + pointer.readAllStandardOutput().trimmed().toStdString() + ", DUMMY1 "
            + DummyOutputs::geometry(QStringLiteral("DUMMY1")).toStdString() + ", DUMMY2 "
            + DummyOutputs::geometry(QStringLiteral("DUMMY2")).toStdString() + ", note " + note;
    }();
    ASSERT_TRUE(press(QStringLiteral("Monitor 10"), QStringLiteral("Turn On Display")));
    ASSERT_TRUE(waitUntil([] { return !DummyOutputs::geometry(QStringLiteral("DUMMY1")).isEmpty(); }));
    // The window manager and the page have taken the display back before the recorder listens:
    // it stops listening when its window loses the focus.
    EXPECT_TRUE(waitUntil([&] {
        // A timeout of 0 leaves the waiting to the outer waitUntil, which repeats the look until
        // the button is gone.
        return !inside(QStringLiteral("Monitor 10"), is(QStringLiteral("push button"), QStringLiteral("Turn On Display")), 0);
    }));

    // Backspace in the listening recorder removes the shortcut; the keys then do nothing.
    const auto recorder = inside(QStringLiteral("Keyboard Keys & Shortcuts"), [](const Node& n) {
        // Matches any name with a '+' that ends in O, so the order in which the modifiers are
        // written doesn't matter.
        return n.role == QStringLiteral("push button") && n.name.contains(QLatin1Char('+')) && n.name.endsWith(QLatin1Char('O'));
    });
    ASSERT_TRUE(recorder);
    ASSERT_TRUE(a11y.press(*recorder));
    ASSERT_TRUE(inside(QStringLiteral("Keyboard Keys & Shortcuts"), is(QStringLiteral("push button"), QStringLiteral("Press keys…"))));
    ASSERT_EQ(key(QStringLiteral("BackSpace")), QStringLiteral("0"));
    ASSERT_TRUE(waitUntil([&] { return stored(storedKey).isEmpty(); })) << [&] {
        // Where the key went: a recorder that stopped listening, or another window with the focus.
        const auto button = inside(QStringLiteral("Keyboard Keys & Shortcuts"), [](const Node& n) {
            return n.role == QStringLiteral("push button")
                && (n.name == QStringLiteral("Press keys…") || n.name == QStringLiteral("Record…") || n.name.endsWith(QLatin1Char('O')));
        }, 2000);
        QProcess focus;
        focus.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus"), QStringLiteral("getwindowname")});
        focus.waitForFinished();
        return (button ? button->name : QStringLiteral("no recorder")).toStdString() + ", focus on "
            + focus.readAllStandardOutput().trimmed().toStdString() + ", stored now \""
            + stored(storedKey).toStdString() + "\"";
    }();
    // Polled, because the setting can be empty before the program has given the keys back to the X
    // server.
    EXPECT_TRUE(waitUntil([] { return powerKeysFree(); }));
    ASSERT_TRUE(inside(QStringLiteral("Keyboard Keys & Shortcuts"), is(QStringLiteral("push button"), QStringLiteral("Record…"))));
    // Puts the pointer back over Monitor 10, so that a shortcut still in force would have that
    // display to turn off. Without this the last check would prove little.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("2300"), QStringLiteral("300")}), 0);
    // What follows has to wait its full 2 seconds in a passing run, since it expects that the
    // output does not go off.
    ASSERT_EQ(key(QStringLiteral("ctrl+alt+shift+o")), QStringLiteral("0"));
    // The key travels to the focused window instead; nothing turns the output off.
    EXPECT_FALSE(waitUntil([] { return DummyOutputs::geometry(QStringLiteral("DUMMY1")).isEmpty(); }, 2000));
}

} // namespace DisplaysPageOnDummyTestFile
