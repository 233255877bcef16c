// Drag-to-edge snapping in the shipped program: a helper program's window
// dragged by openbox's title bar through XTest, the preview and the placement
// read from outside.
#include "tools/windows/WindowManagerProgram.h"

#include <QElapsedTimer>

namespace {

const QString previewTitle = QStringLiteral("Brimora Snap Preview");

class WindowDragSnapInTheProgram : public WindowManagerProgram {
protected:
    WindowDragSnapInTheProgram() : WindowManagerProgram(QStringLiteral("WindowDragSnapFixture")) {}

    void SetUp() override
    {
        WindowManagerProgram::SetUp();
        if (HasFatalFailure())
            return;
        area = QRectF(desktop::workArea());
        ASSERT_FALSE(area.isEmpty());
        desktop::run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), desktop::hex(id),
                                                QStringLiteral("-e"), QStringLiteral("0,600,300,500,360")});
        ASSERT_TRUE(waitUntil([&] { return outerFrame(id).left() >= 590; }));
        desktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), desktop::hex(id)});
        ASSERT_TRUE(waitUntil([&] { return desktop::activeWindow() == id; }));
        before = outerFrame(id);
    }

    // Brimora's preview window while one is mapped.
    std::optional<QRect> preview() const
    {
        for (quint32 w : x11.viewableClientWindows(app.pid())) {
            if (x11.title(w) == previewTitle)
                return desktop::geometryOnRoot(w);
        }
        return std::nullopt;
    }
    bool previewCovers(const QRectF& target, int timeoutMs)
    {
        return waitUntil([&] { return preview() && sameFrame(QRectF(*preview()), target); }, timeoutMs);
    }
    static QStringList move(QPoint p) { return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())}; }

    // Presses at from and moves at once to to in steps 15 ms apart, as a hand
    // would, all in one xdotool run.
    static void pressAndDrag(QPoint from, QPoint to)
    {
        QStringList commands = move(from);
        commands << QStringLiteral("mousedown") << QStringLiteral("1");
        constexpr int steps = 12;
        for (int i = 1; i <= steps; ++i)
            commands << QStringLiteral("sleep") << QStringLiteral("0.015") << move(from + (to - from) * i / steps);
        desktop::xdotool(commands);
    }
    QPoint titleBar() const
    {
        const QRect client = desktop::geometryOnRoot(id);
        return {client.center().x(), int(before.top() + (client.top() - before.top()) / 2)};
    }
    // Drags the title bar to the left edge, where the window has followed the pointer.
    void dragTitleBarToLeftEdge()
    {
        pressAndDrag(titleBar(), edge);
        ASSERT_TRUE(waitUntil([&] { return outerFrame(id).left() < before.left() - 200; }))
            << "openbox did not move the window";
    }
    QRectF leftHalf() const { return {area.x(), area.y(), std::round(area.width() / 2), area.height()}; }

    // x = 1 stays off the column x = 0, where openbox switches desktops.
    const QPoint edge{1, 540};
    QRectF area;
    QRectF before;
};

class WindowDragSnapSwitchedOff : public WindowDragSnapInTheProgram {
protected:
    void prepareSettings() override { home.setSetting(QStringLiteral("windows.dragSnapEnabled"), QStringLiteral("false")); }
};

} // namespace

TEST_F(WindowDragSnapInTheProgram, ATitleBarDragToTheLeftEdgeShowsThePreviewAndSnapsToTheLeftHalf)
{
    ASSERT_NO_FATAL_FAILURE(dragTitleBarToLeftEdge());
    QElapsedTimer nudged;
    nudged.start();
    desktop::xdotool(move(edge + QPoint(0, 1)));
    EXPECT_TRUE(previewCovers(leftHalf(), 300)) << "after " << nudged.elapsed() << " ms the preview is "
                                                << ::testing::PrintToString(preview());
    desktop::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_TRUE(frameBecomes(leftHalf())) << ::testing::PrintToString(outerFrame(id));
    EXPECT_TRUE(waitUntil([&] { return !preview(); })) << "the preview stayed";

    desktop::xdotool({QStringLiteral("key"), QStringLiteral("super+alt+BackSpace")});
    EXPECT_TRUE(frameBecomes(before)) << ::testing::PrintToString(outerFrame(id)) << " instead of "
                                      << ::testing::PrintToString(before);
    EXPECT_TRUE(app.isRunning());
}

TEST_F(WindowDragSnapInTheProgram, EscapeAtTheEdgeAndResizesNeverSnap)
{
    ASSERT_NO_FATAL_FAILURE(dragTitleBarToLeftEdge());
    desktop::xdotool(move(edge + QPoint(0, 1)));
    ASSERT_TRUE(previewCovers(leftHalf(), 2000));
    desktop::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return !preview(); })) << "Escape left the preview up";
    desktop::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    // openbox puts the window back on Escape; a snap would take it away again.
    EXPECT_TRUE(frameBecomes(before)) << ::testing::PrintToString(outerFrame(id));
    EXPECT_FALSE(frameBecomes(leftHalf(), 1000));

    // The bottom-right grip to the right screen edge: a resize.
    const QPoint grip = before.bottomRight().toPoint() - QPoint(3, 3);
    const QPoint rightEdge(int(area.right()) - 2, grip.y() + 1);
    pressAndDrag(grip, rightEdge);
    ASSERT_TRUE(waitUntil([&] { return outerFrame(id).width() > before.width() + 100; }))
        << "openbox did not resize the window";
    desktop::xdotool(move(rightEdge + QPoint(0, 1)));
    EXPECT_FALSE(waitUntil([&] { return preview().has_value(); }, 1000));
    const QRectF resized = outerFrame(id);
    desktop::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    const QRectF rightHalf(area.x() + std::round(area.width() / 2), area.y(), area.width() / 2, area.height());
    EXPECT_FALSE(frameBecomes(rightHalf, 1000)) << ::testing::PrintToString(outerFrame(id));
    EXPECT_TRUE(sameFrame(outerFrame(id), resized));
}

TEST_F(WindowDragSnapSwitchedOff, NoPreviewAndNoSnap)
{
    ASSERT_NO_FATAL_FAILURE(dragTitleBarToLeftEdge());
    desktop::xdotool(move(edge + QPoint(0, 1)));
    EXPECT_FALSE(waitUntil([&] { return preview().has_value(); }, 1000));
    const QRectF dropped = outerFrame(id);
    desktop::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_FALSE(frameBecomes(leftHalf(), 1000)) << ::testing::PrintToString(outerFrame(id));
    EXPECT_TRUE(sameFrame(outerFrame(id), dropped));
}
