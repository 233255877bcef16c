// The window hot keys of the shipped program: brimora started in the tray, the
// keys sent through XTest, a helper program's window read from outside.
#include "menubar/FixtureProcess.h"
#include "recording/overlay/AreaSelectionPrinters.h"
#include "recording/overlay/OtherApplication.h"
#include "services/hotkeys/HotKeyDesktop.h"
#include "support/BrimoraProcess.h"
#include "support/TempHome.h"
#include "support/X11Probe.h"
#include "tools/windows/OuterFrame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class WindowHotKeysInTheProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        ASSERT_FALSE(BrimoraProcess::binary().isEmpty()) << "BRIMORA_BINARY is not set";
        ASSERT_FALSE(fixture.window().isEmpty()) << "the fixture window did not map";
        id = fixture.window().toUInt();
        home.setSetting(QStringLiteral("brimora.onboardingCompleted.v1"), QStringLiteral("true"));
        home.setSetting(QStringLiteral("brimora.startMinimizedToMenuBar"), QStringLiteral("true"));
        app.start();
        ASSERT_TRUE(waitUntil([&] { return x11.trayIconEmbedded(app.pid()); })) << "no tray icon";
        ASSERT_TRUE(waitUntil([&] { return superAltLeftHeldElsewhere(); })) << "Super+Alt+Left was never grabbed";
    }

    // A client of our own asks for the grab and lets it go with its connection.
    static bool superAltLeftHeldElsewhere()
    {
        OtherXClient probe;
        const X11HotKeyKeymap keymap = probe.keymap();
        const X11ModifierMasks masks = keymap.modifierMasks();
        return !probe.grab(*keymap.keycodeFor(0xff51), quint16(masks.super | masks.alt));
    }
    bool frameBecomes(const QRectF& expected)
    {
        return waitUntil(
            [&] {
                const QRectF f = outerFrame(id);
                return std::abs(f.x() - expected.x()) <= 1 && std::abs(f.y() - expected.y()) <= 1 &&
                       std::abs(f.width() - expected.width()) <= 1 && std::abs(f.height() - expected.height()) <= 1;
            },
            5000);
    }

    TempHome home;
    X11Probe x11;
    FixtureWindow fixture{{QStringLiteral("--class"), QStringLiteral("WindowHotKeyFixture")}};
    BrimoraProcess app{home};
    quint32 id = 0;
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
