#pragma once

#include "shell/home/AccessibilityProbe.h"
#include "support/BrimoraProcess.h"
#include "support/TempHome.h"
#include "support/X11Probe.h"

#include <QDir>
#include <gtest/gtest.h>

// The real program on the test display, read over the accessibility bus: a
// fresh home past onboarding and both probes connected. withOutputFolder()
// gives the home a folder for outputs: it lies in the temporary folder, where
// nothing is written beside an input.
class ProgramOnDesktopFixture : public ::testing::Test {
protected:
    TempHome home;
    X11Probe x11;
    AccessibilityProbe a11y;

    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        ASSERT_FALSE(BrimoraProcess::binary().isEmpty()) << "BRIMORA_BINARY is not set";
        ASSERT_TRUE(a11y.connected());
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        home.setSetting(QStringLiteral("brimora.onboardingCompleted.v1"), QStringLiteral("true"));
    }
    void TearDown() override { qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"); }

    QString withOutputFolder()
    {
        const QString outputs = home.path() + QStringLiteral("/Outputs");
        QDir().mkpath(outputs);
        home.setSetting(QStringLiteral("brimora.outputFolder"), outputs);
        return outputs;
    }
};
