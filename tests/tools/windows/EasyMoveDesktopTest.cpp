// Easy move and resize in the shipped program: a helper program's window that
// logs its button events, moved and resized with xdotool and read from outside.
#include "platform/x11/X11HotKeyKeymap.h"
#include "tools/windows/WindowManagerProgram.h"

// A namespace of its own keeps this file's local names apart in a batch build.
namespace EasyMoveDesktopTestFile {

namespace {

class EasyMoveInTheProgram : public WindowManagerProgram {
protected:
    EasyMoveInTheProgram() : WindowManagerProgram(QStringLiteral("EasyMoveFixture"), {QStringLiteral("--log-buttons")}) {}

    void SetUp() override
    {
        WindowManagerProgram::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(waitUntil([&] { return superAltPressHeldElsewhere(); })) << "Super+Alt+press was never grabbed";
        area = QRectF(desktop::workArea());
        desktop::run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), desktop::hex(id),
                                                QStringLiteral("-e"), QStringLiteral("0,600,300,500,360")});
        ASSERT_TRUE(waitUntil([&] { return outerFrame(id).left() >= 590 && outerFrame(id).width() >= 500; }));
        before = outerFrame(id);
        client = desktop::geometryOnRoot(id);
    }

    // A client of our own is refused the press while Brimora holds it.
    static bool superAltPressHeldElsewhere()
    {
        OtherXClient probe;
        const X11ModifierMasks masks = probe.keymap().modifierMasks();
        return probe.buttonHeldElsewhere(1, quint16(masks.super | masks.alt));
    }
    static QString at(QPoint p) { return QStringLiteral("%1 %2").arg(p.x()).arg(p.y()); }
    // xdotool steps, one argument list.
    static void run(const QString& steps) { desktop::xdotool(steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)); }
    QStringList buttonLog() { return fixture.loggedLines(); }
    bool logsNothingMore(qsizetype count) { return !waitUntil([&] { return buttonLog().size() > count; }, 700); }

    QRectF area;
    QRectF before;
    QRect client;
};

} // namespace

TEST_F(EasyMoveInTheProgram, AModifierDragMovesTheWindowAndAModifierClickReachesIt)
{
    const QPoint start = client.center();
    run(QStringLiteral("mousemove %1 keydown super+alt mousedown 1 mousemove_relative 120 40 mouseup 1 keyup super+alt")
            .arg(at(start)));
    EXPECT_TRUE(frameBecomes(before.translated(120, 40))) << ::testing::PrintToString(outerFrame(id));
    EXPECT_TRUE(logsNothingMore(0)) << buttonLog().join(QLatin1Char(',')).toStdString();

    // Held until the replayed click has arrived: Alt alone is openbox's.
    run(QStringLiteral("mousemove %1 keydown super+alt mousedown 1 mouseup 1").arg(at(client.center() + QPoint(120, 40))));
    EXPECT_TRUE(waitUntil([&] { return buttonLog().size() >= 2; }, 5000)) << buttonLog().join(QLatin1Char(',')).toStdString();
    run(QStringLiteral("keyup super+alt"));
    EXPECT_TRUE(logsNothingMore(2));
    EXPECT_EQ(buttonLog(), (QStringList{QStringLiteral("press 1"), QStringLiteral("release 1")}));
    EXPECT_TRUE(sameFrame(outerFrame(id), before.translated(120, 40)));
}

TEST_F(EasyMoveInTheProgram, ShiftOrTheRightButtonResizeFromTheNinthUnderThePointer)
{
    // The top-left ninth, dragged up and left: the right and bottom edges stay.
    run(QStringLiteral("mousemove %1 keydown super+alt+shift mousedown 1 mousemove_relative -- -50 -30 mouseup 1 "
                       "keyup super+alt+shift")
            .arg(at(client.topLeft() + QPoint(20, 20))));
    const QRectF grown = before.adjusted(-50, -30, 0, 0);
    EXPECT_TRUE(frameBecomes(grown)) << ::testing::PrintToString(outerFrame(id));

    // The right button from the middle drags the bottom-right corner.
    run(QStringLiteral("mousemove %1 keydown super+alt mousedown 3 mousemove_relative 60 25 mouseup 3 keyup super+alt")
            .arg(at(grown.center().toPoint())));
    const QRectF corner = grown.adjusted(0, 0, 60, 25);
    EXPECT_TRUE(frameBecomes(corner)) << ::testing::PrintToString(outerFrame(id));

    // Never smaller than 320 × 200.
    run(QStringLiteral("mousemove %1 keydown super+alt mousedown 3 mousemove_relative -- -500 -400 mouseup 3 keyup "
                       "super+alt")
            .arg(at(corner.center().toPoint())));
    EXPECT_TRUE(frameBecomes(QRectF(corner.topLeft(), QSizeF(320, 200)))) << ::testing::PrintToString(outerFrame(id));
    EXPECT_TRUE(logsNothingMore(0)) << buttonLog().join(QLatin1Char(',')).toStdString();

    // With Shift the right button is the application's.
    const QRectF small = outerFrame(id);
    run(QStringLiteral("mousemove %1 keydown super+alt+shift mousedown 3 mousemove_relative 40 20 mouseup 3 keyup "
                       "super+alt+shift")
            .arg(at(small.center().toPoint())));
    EXPECT_TRUE(waitUntil([&] { return buttonLog().size() >= 2; }, 5000));
    EXPECT_EQ(buttonLog(), (QStringList{QStringLiteral("press 3"), QStringLiteral("release 3")}));
    EXPECT_TRUE(sameFrame(outerFrame(id), small));
}

TEST_F(EasyMoveInTheProgram, EscapePutsTheWindowBackAndALeftEdgeReleaseSnapsAndRestores)
{
    run(QStringLiteral("mousemove %1 keydown super+alt mousedown 1 mousemove_relative 100 60").arg(at(client.center())));
    ASSERT_TRUE(frameBecomes(before.translated(100, 60))) << ::testing::PrintToString(outerFrame(id));
    run(QStringLiteral("key Escape"));
    EXPECT_TRUE(frameBecomes(before)) << ::testing::PrintToString(outerFrame(id));
    run(QStringLiteral("mouseup 1 keyup super+alt"));
    EXPECT_FALSE(frameBecomes(before.translated(100, 60), 700));

    // Released at the left edge: the left half of the work area.
    run(QStringLiteral("mousemove %1 keydown super+alt mousedown 1 mousemove 300 500 mousemove 5 540 mouseup 1 keyup "
                       "super+alt")
            .arg(at(client.center())));
    const QRectF leftHalf(area.x(), area.y(), std::round(area.width() / 2), area.height());
    EXPECT_TRUE(frameBecomes(leftHalf)) << ::testing::PrintToString(outerFrame(id));
    EXPECT_TRUE(logsNothingMore(0)) << buttonLog().join(QLatin1Char(',')).toStdString();

    // The swallowed press did not focus it.
    desktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), desktop::hex(id)});
    ASSERT_TRUE(waitUntil([&] { return desktop::activeWindow() == id; }));
    run(QStringLiteral("key super+alt+BackSpace"));
    EXPECT_TRUE(frameBecomes(before)) << ::testing::PrintToString(outerFrame(id));
    EXPECT_TRUE(app.isRunning());
}

} // namespace EasyMoveDesktopTestFile
