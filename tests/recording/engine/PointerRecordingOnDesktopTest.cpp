// The pointer and key recorder on a real X display, driven by xdotool: what a
// click, a key combination and a pause leave, and which raw events the
// recorder's connection has selected on the root.
#include "platform/HostClock.h"
#include "platform/x11/X11RecordingInputMonitor.h"
#include "recording/engine/PointerEventRecorder.h"
#include "support/TempHome.h"

#include <QProcess>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <xcb/xinput.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PointerRecordingOnDesktopTestFile {

namespace {

constexpr uint32_t kKeyBits = XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE;
constexpr uint32_t kPointerBits = XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;

// Runs xdotool; returns the host times just before and after it ran.
std::pair<double, double> xdotool(const QStringList& arguments)
{
    const double before = hostSeconds();
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    EXPECT_TRUE(process.waitForFinished(10000)) << arguments.join(QLatin1Char(' '));
    return {before, hostSeconds()};
}

std::pair<double, double> clickAt(int x, int y, int button)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("click"),
                    QString::number(button)});
}

std::pair<double, double> keys(const QString& combination)
{
    return xdotool({QStringLiteral("key"), combination});
}

QStringList caps(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* text : texts)
        out.append(QString::fromUtf8(text));
    return out;
}

bool mapped(QWidget& window)
{
    return waitUntil([&] { return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed(); });
}

struct Recording {
    std::shared_ptr<PauseClock> pause = std::make_shared<PauseClock>();
    X11RecordingInputMonitor* monitor = new X11RecordingInputMonitor;
    PointerEventRecorder recorder;
    double t0 = 0;

    Recording(bool pointer, bool keys)
        : recorder(QRect(100, 100, 800, 600), pause, pointer, keys,
                   // The default recording shortcuts, Alt+Shift+R and Alt+Shift+P.
                   {KeyCombo{15, KeyCombo::optionKey | KeyCombo::shiftKey},
                    KeyCombo{35, KeyCombo::optionKey | KeyCombo::shiftKey}},
                   std::unique_ptr<RecordingInputMonitor>(monitor))
    {
        recorder.start();
        t0 = hostSeconds();
        recorder.noteFirstVideoFrame(t0);
    }
};

TEST(PointerRecordingOnDesktop, ClicksKeysAndPausesOnTheRealDisplay)
{
    // Something of ours under every click, so none lands on the bare root,
    // where the window manager opens its menu.
    QWidget backdrop(nullptr, Qt::Window | Qt::FramelessWindowHint);
    backdrop.setGeometry(0, 0, 1920, 1080);
    backdrop.show();
    ASSERT_TRUE(mapped(backdrop));
    QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    panel.setGeometry(250, 250, 100, 100);
    panel.show();
    ASSERT_TRUE(mapped(panel));
    ASSERT_TRUE(waitUntil([&] { return isOnFloatingPanel(QPoint(300, 300)); }));

    Recording r(true, true);
    int pressesSeen = 0;
    QObject::connect(r.monitor, &RecordingInputMonitor::inputEvent, r.monitor, [&](const RecordingInputEvent& e) {
        pressesSeen += e.kind == RecordingInputEvent::Kind::buttonPressed;
    });
    const auto clicks = [&] { return r.recorder.samples().clicks; };

    const auto [leftFrom, leftTo] = clickAt(500, 400, 1);
    ASSERT_TRUE(waitUntil([&] { return clicks().size() == 1; }));
    const double clickSeen = hostSeconds();
    const RecordedClick left = clicks()[0];
    EXPECT_EQ(left, (RecordedClick{left.time, 0.5, 0.5, 0}));
    EXPECT_GE(left.time, leftFrom - r.t0 - 0.05);
    EXPECT_LE(left.time, leftTo - r.t0 + 0.05);

    // A relative move goes through XTest as a mouse's does (an absolute one warps).
    // Moves are kept at most one per 16 ms, and the click's place counts as one:
    // a lone move sooner after it would be thinned away.
    while (hostSeconds() < clickSeen + 0.02)
        QThread::msleep(1);
    xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("40"), QStringLiteral("0")});
    ASSERT_TRUE(waitUntil([&] {
        const QList<RecordedMove> moves = r.recorder.samples().moves;
        return !moves.isEmpty() && moves.last().x == 0.55 && moves.last().y == 0.5;
    })) << [&] {
        std::string text;
        for (const RecordedMove& m : r.recorder.samples().moves)
            text += std::to_string(m.x) + "," + std::to_string(m.y) + " ";
        return text;
    }();

    clickAt(500, 400, 3);
    ASSERT_TRUE(waitUntil([&] { return clicks().size() == 2; }));
    EXPECT_EQ(clicks()[1].button, 1);

    // None of these is a click. The place of a press is read when it is handled,
    // so each is handled before the pointer moves on.
    clickAt(500, 400, 2);
    clickAt(50, 50, 1);
    ASSERT_TRUE(waitUntil([&] { return pressesSeen == 3; })); // the middle press never comes as one
    clickAt(300, 300, 1);
    ASSERT_TRUE(waitUntil([&] { return pressesSeen == 4; }));
    clickAt(700, 400, 1);
    ASSERT_TRUE(waitUntil([&] { return pressesSeen == 5; }));
    ASSERT_EQ(clicks().size(), 3);
    EXPECT_DOUBLE_EQ(clicks()[2].x, 0.75);

    const auto shortcuts = [&] { return r.recorder.samples().shortcuts; };
    keys(QStringLiteral("ctrl+shift+4"));
    keys(QStringLiteral("shift+a"));
    keys(QStringLiteral("alt+shift+r"));
    keys(QStringLiteral("Escape"));
    ASSERT_TRUE(waitUntil([&] { return shortcuts().size() >= 2; }));
    ASSERT_EQ(shortcuts().size(), 2);
    EXPECT_EQ(shortcuts()[0].keys, caps({"Shift", "Ctrl", "4"}));
    EXPECT_EQ(shortcuts()[1].keys, caps({"Esc"}));

    r.pause->pause();
    clickAt(600, 400, 1);
    ASSERT_TRUE(waitUntil([&] { return pressesSeen == 6; }));
    r.pause->resume();
    const double paused = r.pause->state().totalPausedSeconds;
    ASSERT_GT(paused, 0);
    const auto [lateFrom, lateTo] = clickAt(700, 250, 1);
    ASSERT_TRUE(waitUntil([&] { return clicks().size() >= 4; }));

    const PointerEventRecorder::Samples s = r.recorder.finish();
    ASSERT_EQ(s.clicks.size(), 4);
    EXPECT_EQ(s.clicks[3], (RecordedClick{s.clicks[3].time, 0.75, 0.25, 0}));
    EXPECT_GE(s.clicks[3].time, lateFrom - r.t0 - paused - 0.05);
    EXPECT_LE(s.clicks[3].time, lateTo - r.t0 - paused + 0.05);
    // Nothing is exported at the paused click's place.
    for (const RecordedMove& move : s.moves)
        EXPECT_FALSE(move.x == 0.625 && move.y == 0.5);
    EXPECT_FALSE(s.moves.isEmpty());
}

TEST(PointerRecordingOnDesktop, KeyEventsAreSelectedOnlyWhileKeysAreRecorded)
{
    Recording pointerOnly(true, false);
    EXPECT_EQ(pointerOnly.monitor->selectedRootEvents(), std::optional<uint32_t>(kPointerBits));
    Recording both(true, true);
    EXPECT_EQ(both.monitor->selectedRootEvents(), std::optional<uint32_t>(kPointerBits | kKeyBits));
    Recording keysOnly(false, true);
    EXPECT_EQ(keysOnly.monitor->selectedRootEvents(), std::optional<uint32_t>(kKeyBits));

    for (Recording* r : {&pointerOnly, &both, &keysOnly}) {
        r->recorder.finish();
        EXPECT_EQ(r->monitor->selectedRootEvents(), std::optional<uint32_t>(0));
    }
}

} // namespace

} // namespace PointerRecordingOnDesktopTestFile
