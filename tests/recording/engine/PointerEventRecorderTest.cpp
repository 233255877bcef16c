// The pointer and key recorder's rules, driven with events at chosen host
// times: move thinning, presses, the key rules and the first-frame rules.
#include "recording/engine/PointerEventRecorder.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PointerEventRecorderTestFile {

namespace {

using Kind = RecordingInputEvent::Kind;

constexpr int cmd = KeyCombo::cmdKey;
constexpr int shift = KeyCombo::shiftKey;
constexpr int opt = KeyCombo::optionKey;
constexpr int ctl = KeyCombo::controlKey;

// Stands in for the window system: starts, and tells where the pointer rests.
class StillMonitor : public RecordingInputMonitor {
public:
    explicit StillMonitor(QPoint pointer) : pointer_(pointer) {}
    bool start(bool, bool) override { return started_ = true; }
    void stop() override { started_ = false; }
    std::optional<QPoint> pointerRootPosition() const override
    {
        return started_ ? std::optional<QPoint>(pointer_) : std::nullopt;
    }

private:
    QPoint pointer_;
    bool started_ = false;
};

struct Rig {
    double now = 0;
    std::shared_ptr<PauseClock> pause = std::make_shared<PauseClock>([this] { return now; });
    PointerEventRecorder recorder;

    Rig(QRect rect, QPoint pointerAtStart, double startAt, bool pointer = true, bool keys = true,
        QList<KeyCombo> ignored = {})
        : now(startAt),
          recorder(rect, pause, pointer, keys, ignored, std::make_unique<StillMonitor>(pointerAtStart),
                   [this] { return now; })
    {
        recorder.isOnOwnPanel = [](QPoint) { return false; };
        recorder.start();
    }
    void move(double at, int x, int y) { recorder.handle({Kind::pointerMoved, at, {x, y}, {x, y}}); }
    void press(double at, int x, int y, int button = 0)
    {
        recorder.handle({Kind::buttonPressed, at, {x, y}, {x, y}, button});
    }
    void key(double at, std::optional<int> code, int modifiers, bool repeat = false)
    {
        RecordingInputEvent e{Kind::keyPressed, at};
        e.keyCode = code;
        e.modifiers = quint32(modifiers);
        e.isRepeat = repeat;
        recorder.handle(e);
    }
};

QStringList caps(const std::vector<const char*>& texts)
{
    QStringList out;
    for (const char* text : texts)
        out.append(QString::fromUtf8(text));
    return out;
}

void expectMoves(const QList<RecordedMove>& moves, const std::vector<RecordedMove>& expected)
{
    ASSERT_EQ(moves.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(moves[qsizetype(i)].time, expected[i].time, 1e-9) << "move " << i;
        EXPECT_NEAR(moves[qsizetype(i)].x, expected[i].x, 1e-9) << "move " << i;
        EXPECT_NEAR(moves[qsizetype(i)].y, expected[i].y, 1e-9) << "move " << i;
    }
}

TEST(PointerEventRecorder, MovesAreThinnedByTimeAndDistance)
{
    // One pixel is 0.0001 of this rectangle.
    Rig rig({0, 0, 10000, 10000}, {5000, 5000}, 100.0);
    rig.recorder.noteFirstVideoFrame(100.0);
    rig.move(100.015, 6000, 5000); // under 16 ms after the start sample
    rig.move(100.017, 6000, 5000); // kept
    rig.move(100.040, 6007, 5000); // 0.0007 away, under 100 ms
    rig.move(100.050, 6009, 5000); // 0.0009 away: kept
    rig.move(100.149, 6009, 5000); // still, 99 ms
    rig.move(100.151, 6009, 5000); // still, 101 ms: kept
    rig.move(100.160, 9000, 9000); // far, but 9 ms
    expectMoves(rig.recorder.finish().moves,
                {{0, 0.5, 0.5}, {0.017, 0.6, 0.5}, {0.050, 0.6009, 0.5}, {0.151, 0.6009, 0.5}});
}

TEST(PointerEventRecorder, PressesKeepTheirOwnMoveAndOnlyInsideTheRectangle)
{
    Rig rig({100, 100, 800, 600}, {50, 1000}, 10.0);
    rig.recorder.noteFirstVideoFrame(10.0);
    rig.recorder.isOnOwnPanel = [](QPoint p) { return QRect(800, 600, 50, 50).contains(p); };
    rig.move(10.100, 500, 400);
    rig.press(10.105, 500, 400, 1);   // 5 ms later, still a click and a move
    rig.move(10.110, 700, 400);       // spacing counts from the click's move
    rig.move(10.125, 500, 400);       // 20 ms after the click, but no distance
    rig.press(10.200, 900, 400);      // right edge: outside
    rig.press(10.210, 500, 700);      // bottom edge: outside
    rig.press(10.220, 100, 100);      // top-left corner: inside
    rig.press(10.300, 820, 620);      // on a floating panel of ours
    rig.move(10.400, 820, 620);       // moves over it still count
    rig.move(10.500, 50, 50);         // outside
    const PointerEventRecorder::Samples s = rig.recorder.finish();
    ASSERT_EQ(s.clicks.size(), 2);
    EXPECT_EQ(s.clicks[0], (RecordedClick{s.clicks[0].time, 0.5, 0.5, 1}));
    EXPECT_NEAR(s.clicks[0].time, 0.105, 1e-9);
    EXPECT_EQ(s.clicks[1], (RecordedClick{s.clicks[1].time, 0, 0, 0}));
    // The first sample lies outside and is clamped to the nearest edge.
    expectMoves(s.moves, {{0, 0, 1}, {0.100, 0.5, 0.5}, {0.105, 0.5, 0.5}, {0.220, 0, 0}, {0.400, 0.9, 0.8666666666666667}});
}

TEST(PointerEventRecorder, KeyRules)
{
    const QList<KeyCombo> ignored{{15, opt | shift}, {35, opt | shift}};
    Rig rig({0, 0, 800, 600}, {0, 0}, 0.0, true, true, ignored);
    rig.recorder.noteFirstVideoFrame(0.0);
    const struct {
        double at;
        std::optional<int> code;
        int modifiers;
        bool repeat;
        std::vector<const char*> expected; // empty: not recorded
    } cases[] = {
        {1.000, 21, cmd | shift, false, {"Shift", "Ctrl", "4"}},
        {1.030, 21, cmd | shift, false, {}},            // same within 60 ms
        {1.070, 21, cmd | shift, false, {"Shift", "Ctrl", "4"}}, // 70 ms after the kept one
        {1.080, 40, cmd, false, {"Ctrl", "K"}},          // different within 60 ms
        {1.090, 21, cmd | shift, false, {"Shift", "Ctrl", "4"}}, // differs from the last kept
        {2.000, 0, shift, false, {}},                    // Shift alone does not count
        {2.100, 0, 0, false, {}},
        {2.200, 53, 0, false, {"Esc"}},
        {2.300, 53, 0, true, {}},                        // held down
        {2.400, 15, opt | shift, false, {}},             // a recording shortcut
        {2.500, 15, opt, false, {"Alt", "R"}},
        {2.600, 83, cmd, false, {}},                     // keypad 1: no key name
        {2.700, 55, cmd, false, {}},                     // a modifier key
        {2.800, std::nullopt, cmd, false, {}},           // a key without a code
        {2.900, 123, ctl | opt | shift | cmd, false, {"Super", "Alt", "Shift", "Ctrl", "←"}},
    };
    QList<RecordedShortcut> expected;
    for (const auto& c : cases) {
        rig.key(c.at, c.code, c.modifiers, c.repeat);
        if (!c.expected.empty())
            expected.append({c.at, caps(c.expected)});
    }
    const QList<RecordedShortcut> got = rig.recorder.finish().shortcuts;
    ASSERT_EQ(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].keys, expected[i].keys);
        EXPECT_NEAR(got[i].time, expected[i].time, 1e-9);
    }
}

TEST(PointerEventRecorder, SwitchesAndEmptyRectangles)
{
    Rig keysOnly({0, 0, 800, 600}, {400, 300}, 5.0, false, true);
    keysOnly.move(5.5, 400, 300);
    keysOnly.press(5.6, 400, 300);
    keysOnly.key(5.7, 40, cmd);
    PointerEventRecorder::Samples s = keysOnly.recorder.finish();
    EXPECT_TRUE(s.moves.isEmpty()); // not even the start sample
    EXPECT_TRUE(s.clicks.isEmpty());
    EXPECT_EQ(s.shortcuts.size(), 1);

    Rig pointerOnly({0, 0, 800, 600}, {400, 300}, 5.0, true, false);
    pointerOnly.key(5.7, 40, cmd);
    EXPECT_TRUE(pointerOnly.recorder.finish().shortcuts.isEmpty());

    Rig line({0, 0, 800, 1}, {400, 0}, 5.0);
    line.move(5.5, 400, 0);
    line.press(5.6, 400, 0);
    line.key(5.7, 40, cmd);
    s = line.recorder.finish();
    EXPECT_TRUE(s.moves.isEmpty());
    EXPECT_TRUE(s.clicks.isEmpty());
    EXPECT_EQ(s.shortcuts.size(), 1);
}

TEST(PointerEventRecorder, TimesCountFromTheFirstFrameWithoutPauses)
{
    Rig rig({0, 0, 1000, 1000}, {100, 100}, 50.0);
    rig.move(50.2, 200, 200);
    rig.move(50.4, 300, 300);
    rig.press(50.920, 300, 300); // 80 ms before the first frame
    rig.press(50.970, 400, 400); // 30 ms before it
    rig.key(50.960, 40, cmd);
    rig.key(50.900, 38, cmd);    // 100 ms before
    rig.recorder.noteFirstVideoFrame(51.0);
    rig.recorder.noteFirstVideoFrame(52.0); // only the first report counts
    rig.move(51.5, 500, 500);

    rig.now = 52.0;
    rig.pause->pause();
    rig.press(52.5, 600, 600); // paused: lost
    rig.now = 54.0;
    rig.pause->resume();
    rig.press(54.25, 700, 700); // 2 s paused: 1.25 s after the first frame

    const PointerEventRecorder::Samples s = rig.recorder.finish();
    ASSERT_EQ(s.clicks.size(), 2);
    EXPECT_EQ(s.clicks[0], (RecordedClick{0, 0.4, 0.4, 0}));
    EXPECT_NEAR(s.clicks[1].time, 1.25, 1e-9);
    EXPECT_DOUBLE_EQ(s.clicks[1].x, 0.7);
    ASSERT_EQ(s.shortcuts.size(), 1);
    EXPECT_EQ(s.shortcuts[0], (RecordedShortcut{0, caps({"Ctrl", "K"})}));
    // The start sample and the 50.2 move are before the frame and replaced by
    // the last one before it; the press at 50.970 left its own move.
    expectMoves(s.moves, {{0, 0.4, 0.4}, {0.5, 0.5, 0.5}, {1.25, 0.7, 0.7}});
}

TEST(PointerEventRecorder, StartTimeStandsInWithoutAFirstFrame)
{
    Rig rig({0, 0, 1000, 1000}, {100, 100}, 20.0);
    rig.move(20.3, 300, 300);
    rig.key(20.4, 40, cmd);
    const PointerEventRecorder::Samples s = rig.recorder.finish();
    expectMoves(s.moves, {{0, 0.1, 0.1}, {0.3, 0.3, 0.3}});
    ASSERT_EQ(s.shortcuts.size(), 1);
    EXPECT_NEAR(s.shortcuts[0].time, 0.4, 1e-9);
}

} // namespace

} // namespace PointerEventRecorderTestFile
