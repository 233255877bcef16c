/*
 * Runs the real application as a separate process on dummy X outputs and watches from outside who
 * gets a brightness key. Keys and pointer moves go in through xdotool; the results are read from
 * the application's settings file, from the properties of its indicator window, and from a focused
 * xev window that logs the keys which get past the application. One test expects the key to be
 * taken over a dimmed monitor and passed on over the panel. The other holds a key in advance and
 * expects the application to give up its grabs.
 */
#include "DummyOutputs.h"
#include "KeyGrabWatch.h"
#include "support/BrimoraProcess.h"
#include "support/TempHome.h"
#include "support/X11Probe.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11HotKeyKeymap.h"

#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>

#include <csignal>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DisplayKeysOnDummyTestFile {

namespace {

// Returns the trimmed output. A program that can't start or takes over 20 seconds gives an empty
// string, the same as one that printed nothing.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

bool key(const QString& name) { return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), name}) == 0; }

bool pointerTo(int x, int y)
{
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QString::number(x), QString::number(y)}) == 0;
}

// An xev window logging key events, focused.
class KeyLog {
public:
    KeyLog()
    {
        process_.start(QStringLiteral("xev"), {QStringLiteral("-event"), QStringLiteral("keyboard"),
                                               QStringLiteral("-geometry"), QStringLiteral("300x200+100+100")});
        // The search may print several ids, one per line, and the last is kept. The id stays empty
        // if no window turns up in time.
        waitUntil([&] {
            // xev names its window but sets no process id on it.
            window_ = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                      QStringLiteral("--name"), QStringLiteral("^Event Tester$")})
                          .section(QLatin1Char('\n'), -1);
            return !window_.isEmpty();
        });
    }
    ~KeyLog()
    {
        process_.kill();
        // Waits for the killed process to end before its QProcess is destroyed.
        process_.waitForFinished(5000);
    }
    // Activation asks the window manager, while windowfocus sets the input focus directly. Neither
    // exit code is checked; what counts is that the focus ends up on the window.
    bool focus() const
    {
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), window_});
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), window_});
        return waitUntil([&] { return focused() == window_; });
    }
    static QString focused() { return run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}); }
    const QString& window() const { return window_; }
    // Waits up to 50 ms for new output and returns everything logged since the last clear, so it
    // can be called in a polling loop.
    QString read()
    {
        process_.waitForReadyRead(50);
        log_ += QString::fromUtf8(process_.readAllStandardOutput());
        return log_;
    }
    void clear()
    {
        // Output already waiting in the pipe is taken in first, or it would turn up in the log
        // after the clear.
        read();
        log_.clear();
    }
    // A press and a release of the key's keysym seen by the window.
    bool saw(const QString& keysym, const char* event)
    {
        // xev puts a blank line between events, so each block is one event that begins with its
        // type. Type and keysym must be in the same block to count.
        const QStringList blocks = read().split(QStringLiteral("\n\n"));
        return std::any_of(blocks.begin(), blocks.end(), [&](const QString& block) {
            return block.startsWith(QLatin1String(event)) && block.contains(keysym);
        });
    }

private:
    QProcess process_;
    QString window_;
    QString log_;
};

class DisplayKeysOnDummy : public ::testing::Test {
protected:
    DummyOutputs outputs;
    TempHome home;
    QString brightnessKey;

    void SetUp() override
    {
        ASSERT_TRUE(outputs.setUp()) << outputs.error.toStdString();
        ASSERT_EQ(QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-rules"), QStringLiteral("evdev"),
                                                                  QStringLiteral("-model"), QStringLiteral("pc105"),
                                                                  QStringLiteral("-layout"), QStringLiteral("us")}),
                  0);
        brightnessKey = QStringLiteral("brimora.displays.softBrightness.") + DummyOutputs::keyOf(QStringLiteral("DUMMY1"));
    }
    std::optional<double> storedBrightness() const
    {
        // Opened anew at each call because another process writes the file. An absent key gives no
        // value, which tells an untouched brightness from a stored one.
        const QSettings stored(home.settingsFile(), QSettings::IniFormat);
        if (!stored.contains(brightnessKey))
            return std::nullopt;
        return stored.value(brightnessKey).toDouble();
    }
    // A visible client window shows that the launch got that far, not that the keys are grabbed
    // yet.
    bool startBrimora(BrimoraProcess& app)
    {
        app.start();
        X11Probe x11;
        return waitUntil([&] { return !x11.clientWindows(app.pid()).isEmpty(); }, 30000);
    }
    static void terminate(BrimoraProcess& app)
    {
        ::kill(pid_t(app.pid()), SIGTERM);
        waitUntil([&] { return !app.isRunning(); }, 20000);
    }
    // Ids of the visible indicator windows, one per line; empty while the indicator is hidden.
    static QString indicator()
    {
        return run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--name"), QStringLiteral("^Brimora indicator$")});
    }
};

} // namespace

TEST_F(DisplayKeysOnDummy, BrightnessKeyOverADimmedMonitorStaysWithBrimora)
{
    BrimoraProcess app(home);
    ASSERT_TRUE(startBrimora(app));
    ASSERT_TRUE(pointerTo(2300, 300));
    // The grab comes once the launch has found the displays; a press before it
    // reaches whatever has the focus, so the first one that counts is awaited.
    bool taken = false;
    // Up to ten presses, with 1.5 seconds after each for the value to appear. The loop ends at the
    // first stored value, so a single step has been counted.
    for (int i = 0; i < 10 && !taken; ++i) {
        ASSERT_TRUE(key(QStringLiteral("XF86MonBrightnessDown")));
        taken = waitUntil([&] { return storedBrightness().has_value(); }, 1500);
    }
    ASSERT_TRUE(taken);
    // One step of 1/16 down from full: 1 - 0.0625 = 0.9375.
    EXPECT_DOUBLE_EQ(*storedBrightness(), 0.9375);
    // The indicator of the first press must be gone, or it could be taken for that of the next
    // one.
    ASSERT_TRUE(waitUntil([] { return indicator().isEmpty(); }, 5000));

    KeyLog log;
    ASSERT_TRUE(log.focus());
    log.clear();
    ASSERT_TRUE(key(QStringLiteral("XF86MonBrightnessDown")));
    ASSERT_TRUE(waitUntil([] { return !indicator().isEmpty(); }, 2000));
    // 0.9375 - 0.0625 = 0.875. While no value is stored the comparison is simply false.
    EXPECT_TRUE(waitUntil([&] { return storedBrightness() == 0.875; }));
    // Read in one go: the indicator hides on its own soon after.
    X11Probe x11;
    const quint32 panel = indicator().section(QLatin1Char('\n'), -1).toUInt();
    const QStringList state = x11.netWmState(panel);
    const std::optional<quint32> desktop = x11.cardinal(panel, "_NET_WM_DESKTOP");
    const std::optional<QPoint> position = x11.rootPosition(panel);
    EXPECT_TRUE(state.contains(QStringLiteral("_NET_WM_STATE_ABOVE"))) << state.join(QLatin1Char(' ')).toStdString();
    // In _NET_WM_DESKTOP this value means the window is on all desktops.
    EXPECT_EQ(desktop, 0xFFFFFFFFu);
    ASSERT_TRUE(position);
    // The indicator has to be on the monitor under the pointer, which spans x 2048 to 3071.
    EXPECT_GE(position->x(), 2048);
    EXPECT_LT(position->x(), 3072);
    // Showing the indicator must not take the focus from the window the user is typing in.
    EXPECT_EQ(KeyLog::focused(), log.window());
    // It goes on its own (how long it stays is the controller's own test).
    EXPECT_TRUE(waitUntil([] { return indicator().isEmpty(); }, 10000));
    // Checked after the indicator has gone, which leaves a leaked key time to reach the log.
    EXPECT_FALSE(log.saw(QStringLiteral("XF86MonBrightnessDown"), "KeyPress"));
    EXPECT_FALSE(log.saw(QStringLiteral("XF86MonBrightnessDown"), "KeyRelease"));

    // Over the panel the key is the system's.
    ASSERT_TRUE(pointerTo(300, 300));
    ASSERT_TRUE(key(QStringLiteral("XF86MonBrightnessDown")));
    // The release is awaited first. The press comes before it, so it is in the log by then and
    // needs no wait of its own.
    EXPECT_TRUE(waitUntil([&] { return log.saw(QStringLiteral("XF86MonBrightnessDown"), "KeyRelease"); }));
    EXPECT_TRUE(log.saw(QStringLiteral("XF86MonBrightnessDown"), "KeyPress"));
    // The key that went to the system must not have dimmed the monitor as well.
    EXPECT_EQ(storedBrightness(), 0.875);
    terminate(app);
}

TEST_F(DisplayKeysOnDummy, KeysHeldByAnotherClientLeaveTheTapOff)
{
    // Another client holds the mute key before Brimora starts.
    X11::OwnConnection other = X11::openOwnConnection();
    ASSERT_TRUE(other.connection);
    const auto keymap = X11HotKeyKeymap::read(other.connection.get());
    ASSERT_TRUE(keymap);
    const auto mute = keymap->keycodeFor(0x1008FF12);
    ASSERT_TRUE(mute);
    // Grabbing with any modifier blocks every later grab of this key by another client. An error
    // here would mean that the key was already held.
    ASSERT_FALSE(X11::reply(xcb_request_check(
        other.connection.get(), xcb_grab_key_checked(other.connection.get(), 0, other.screen->root, XCB_MOD_MASK_ANY,
                                                     *mute, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC))));
    const auto brightnessDown = keymap->keycodeFor(0x1008FF03);
    ASSERT_TRUE(brightnessDown);
    // Watching begins before the application starts, so that a short grab and its release aren't
    // missed.
    KeyGrabWatch grabs;
    ASSERT_TRUE(grabs.isWatching()) << "the server has no RECORD extension";
    BrimoraProcess app(home);
    ASSERT_TRUE(startBrimora(app));
    KeyLog log;
    ASSERT_TRUE(pointerTo(2300, 300));
    // Once the launch has found the displays it tries the keys, finds one held
    // and gives back the ones it took.
    ASSERT_TRUE(waitUntil([&] { return grabs.sawGrabGivenBack(*brightnessDown); }, 30000))
        << "Brimora never tried the keys, or kept them: " << grabs.seen() << " (brightness down is "
        << int(*brightnessDown) << ")";
    ASSERT_TRUE(log.focus());
    // With the grabs given back, the brightness key goes to the focused window although the
    // pointer is over the monitor.
    ASSERT_TRUE(key(QStringLiteral("XF86MonBrightnessDown")));
    EXPECT_TRUE(waitUntil([&] { return log.saw(QStringLiteral("XF86MonBrightnessDown"), "KeyPress"); }));
    // No stored value shows that the application didn't act on the key either.
    EXPECT_FALSE(storedBrightness());
    terminate(app);
}

} // namespace DisplayKeysOnDummyTestFile
