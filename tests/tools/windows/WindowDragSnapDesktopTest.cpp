// Drag-to-edge snapping in the shipped program: a helper program's window
// dragged by openbox's title bar through XTest, the preview and the placement
// read from outside.
#include "platform/x11/X11Connection.h"
#include "support/TestPointer.h"
#include "tools/windows/WindowSnapPreviewOverlayView.h"
#include "tools/windows/WindowManagerProgram.h"

#include <QElapsedTimer>
#include <QThread>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace WindowDragSnapDesktopTestFile {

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
    std::optional<quint32> previewWindow() const
    {
        for (quint32 w : x11.viewableClientWindows(app.pid())) {
            if (x11.title(w) == previewTitle)
                return w;
        }
        return std::nullopt;
    }
    // Where the preview stands: its window, or, when the window is cut to its
    // drawing, the bounds of what shows, the padding around the border added.
    std::optional<QRect> preview() const
    {
        const auto w = previewWindow();
        if (!w)
            return std::nullopt;
        const QRect window = desktop::geometryOnRoot(*w);
        const std::optional<QRect> shown = x11.shapeExtents(*w);
        if (!shown)
            return window;
        const int padding = int(WindowSnapPreviewOverlayView::padding);
        return shown->translated(window.topLeft()).adjusted(-padding, -padding, padding, padding);
    }
    bool previewCovers(const QRectF& target, int timeoutMs)
    {
        return waitUntil([&] { return preview() && sameFrame(QRectF(*preview()), target); }, timeoutMs);
    }
    QPoint titleBar() const
    {
        const QRect client = desktop::geometryOnRoot(id);
        return {client.center().x(), int(before.top() + (client.top() - before.top()) / 2)};
    }
    // Drags the title bar to the left edge, where the window has followed the pointer.
    void dragTitleBarToLeftEdge()
    {
        pointer.pressAndDrag(titleBar(), edge);
        ASSERT_TRUE(waitUntil([&] { return outerFrame(id).left() < before.left() - 200; }))
            << "openbox did not move the window";
    }
    QRectF leftHalf() const { return {area.x(), area.y(), std::round(area.width() / 2), area.height()}; }

    // x = 1 stays off the column x = 0, where openbox switches desktops.
    const QPoint edge{1, 540};
    TestPointer pointer;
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
    pointer.move(edge + QPoint(0, 1));
    EXPECT_TRUE(waitUntil([&] { return previewWindow().has_value(); }, 300))
        << "no preview after " << nudged.elapsed() << " ms";
    // It grows into place.
    EXPECT_TRUE(previewCovers(leftHalf(), 2000)) << ::testing::PrintToString(preview());
    pointer.release();
    EXPECT_TRUE(frameBecomes(leftHalf())) << ::testing::PrintToString(outerFrame(id));
    EXPECT_TRUE(waitUntil([&] { return !previewWindow(); })) << "the preview stayed";

    desktop::xdotool({QStringLiteral("key"), QStringLiteral("super+alt+BackSpace")});
    EXPECT_TRUE(frameBecomes(before)) << ::testing::PrintToString(outerFrame(id)) << " instead of "
                                      << ::testing::PrintToString(before);
    EXPECT_TRUE(app.isRunning());
}

TEST_F(WindowDragSnapInTheProgram, EscapeAtTheEdgeAndResizesNeverSnap)
{
    ASSERT_NO_FATAL_FAILURE(dragTitleBarToLeftEdge());
    pointer.move(edge + QPoint(0, 1));
    ASSERT_TRUE(previewCovers(leftHalf(), 2000));
    desktop::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return !previewWindow(); })) << "Escape left the preview up";
    pointer.release();
    // openbox puts the window back on Escape; a snap would take it away again.
    EXPECT_TRUE(frameBecomes(before)) << ::testing::PrintToString(outerFrame(id));
    EXPECT_FALSE(frameBecomes(leftHalf(), 1000));

    // The bottom-right grip to the right screen edge: a resize.
    const QPoint grip = before.bottomRight().toPoint() - QPoint(3, 3);
    const QPoint rightEdge(int(area.right()) - 2, grip.y() + 1);
    pointer.pressAndDrag(grip, rightEdge);
    ASSERT_TRUE(waitUntil([&] { return outerFrame(id).width() > before.width() + 100; }))
        << "openbox did not resize the window";
    pointer.move(rightEdge + QPoint(0, 1));
    EXPECT_FALSE(waitUntil([&] { return previewWindow().has_value(); }, 1000));
    const QRectF resized = outerFrame(id);
    pointer.release();
    const QRectF rightHalf(area.x() + std::round(area.width() / 2), area.y(), area.width() / 2, area.height());
    EXPECT_FALSE(frameBecomes(rightHalf, 1000)) << ::testing::PrintToString(outerFrame(id));
    EXPECT_TRUE(sameFrame(outerFrame(id), resized));
}

TEST_F(WindowDragSnapSwitchedOff, NoPreviewAndNoSnap)
{
    ASSERT_NO_FATAL_FAILURE(dragTitleBarToLeftEdge());
    pointer.move(edge + QPoint(0, 1));
    EXPECT_FALSE(waitUntil([&] { return previewWindow().has_value(); }, 1000));
    const QRectF dropped = outerFrame(id);
    pointer.release();
    EXPECT_FALSE(frameBecomes(leftHalf(), 1000)) << ::testing::PrintToString(outerFrame(id));
    EXPECT_TRUE(sameFrame(outerFrame(id), dropped));
}

} // namespace WindowDragSnapDesktopTestFile
