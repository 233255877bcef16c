#pragma once

// The shipped program with its window manager started: brimora in the tray,
// a helper program's window read from outside.
#include "menubar/FixtureProcess.h"
#include "recording/overlay/OtherApplication.h"
#include "services/hotkeys/HotKeyDesktop.h"
#include "support/BrimoraProcess.h"
#include "support/TempHome.h"
#include "support/X11Probe.h"
#include "tools/windows/OuterFrame.h"

#include <gtest/gtest.h>

#include <cmath>

class WindowManagerProgram : public ::testing::Test {
protected:
    explicit WindowManagerProgram(const QString& windowClass, const QStringList& fixtureOptions = {})
        : fixture{QStringList{QStringLiteral("--class"), windowClass} + fixtureOptions}
    {
    }

    // Settings to have in place before the program starts.
    virtual void prepareSettings() {}

    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        ASSERT_FALSE(BrimoraProcess::binary().isEmpty()) << "BRIMORA_BINARY is not set";
        ASSERT_FALSE(fixture.window().isEmpty()) << "the fixture window did not map";
        id = fixture.window().toUInt();
        home.setSetting(QStringLiteral("brimora.onboardingCompleted.v1"), QStringLiteral("true"));
        home.setSetting(QStringLiteral("brimora.startMinimizedToMenuBar"), QStringLiteral("true"));
        prepareSettings();
        app.start();
        ASSERT_TRUE(waitUntil([&] { return x11.trayIconEmbedded(app.pid()); })) << "no tray icon";
        // The window manager's start registers the hot keys first. The services start
        // after the tray icon shows; a loaded machine may take seconds, as for the start itself.
        ASSERT_TRUE(waitUntil([&] { return superAltLeftHeldElsewhere(); }, 30000)) << "Super+Alt+Left was never grabbed";
    }

    // A client of our own is refused Super+Alt+Left while Brimora holds it.
    static bool superAltLeftHeldElsewhere()
    {
        OtherXClient probe;
        const X11HotKeyKeymap keymap = probe.keymap();
        const X11ModifierMasks masks = keymap.modifierMasks();
        return probe.heldElsewhere(*keymap.keycodeFor(0xff51), quint16(masks.super | masks.alt));
    }
    static bool sameFrame(const QRectF& a, const QRectF& b)
    {
        return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1 && std::abs(a.width() - b.width()) <= 1
               && std::abs(a.height() - b.height()) <= 1;
    }
    bool frameBecomes(const QRectF& expected, int timeoutMs = 5000)
    {
        return waitUntil([&] { return sameFrame(outerFrame(id), expected); }, timeoutMs);
    }

    TempHome home;
    X11Probe x11;
    FixtureWindow fixture;
    BrimoraProcess app{home};
    quint32 id = 0;
};
