// The window hot keys of the shipped program: brimora started in the tray, the
// keys sent through XTest, a helper program's window read from outside.
#include "tools/windows/WindowManagerProgram.h"

// A namespace of its own keeps this file's local names apart in a batch build.
namespace WindowHotKeysProgramDesktopTestFile {

namespace {

class WindowHotKeysInTheProgram : public WindowManagerProgram {
protected:
    WindowHotKeysInTheProgram() : WindowManagerProgram(QStringLiteral("WindowHotKeyFixture")) {}
};

} // namespace

TEST_F(WindowHotKeysInTheProgram, LeftKeyCyclesTheFractionsAndBackspaceRestores)
{
    const QRectF area(desktop::workArea());
    ASSERT_FALSE(area.isEmpty());
    // Away from the left edge, so the first press is not aligned.
    desktop::run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), desktop::hex(id),
                                            QStringLiteral("-e"), QStringLiteral("0,400,200,700,500")});
    ASSERT_TRUE(waitUntil([&] { return outerFrame(id).left() >= 390; }));
    desktop::xdotool({QStringLiteral("windowactivate"), desktop::hex(id)});
    ASSERT_TRUE(waitUntil([&] { return desktop::activeWindow() == id; }));
    const QRectF before = outerFrame(id);

    for (double fraction : {1.0 / 2, 2.0 / 3, 3.0 / 4, 1.0 / 3, 1.0 / 4}) {
        const QRectF expected(area.x(), area.y(), std::round(area.width() * fraction), area.height());
        desktop::xdotool({QStringLiteral("key"), QStringLiteral("super+alt+Left")});
        EXPECT_TRUE(frameBecomes(expected)) << fraction << ": " << ::testing::PrintToString(outerFrame(id));
    }
    desktop::xdotool({QStringLiteral("key"), QStringLiteral("super+alt+BackSpace")});
    EXPECT_TRUE(frameBecomes(before)) << ::testing::PrintToString(outerFrame(id)) << " instead of "
                                      << ::testing::PrintToString(before);
    EXPECT_TRUE(app.isRunning());
}

} // namespace WindowHotKeysProgramDesktopTestFile
