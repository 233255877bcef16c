#pragma once

#include "navigation/AppLifecyclePreferences.h"
#include "framework/PermissionProbe.h"
#include "platform/LoginItem.h"
#include "recording/session/RecordingShortcutController.h"
#include "services/hotkeys/GlobalHotKey.h"
#include "screenshot/capture/ScreenshotShortcutController.h"
#include "shell/onboarding/OnboardingServices.h"
#include "support/ViewServices.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// The guide's services, the test's own: settings in a throw-away file,
// English texts, a login item in a private autostart folder. The shared
// permission probe is put back afterwards.
class OnboardingFixture : public ::testing::Test, protected ViewServices {
protected:
    AppLifecyclePreferences lifecycle{store, LoginItem(dir.filePath(QStringLiteral("autostart")))};
    ScreenshotShortcutController screenshotShortcuts{store};
    // Its combinations are only read here; nothing is grabbed.
    RecordingShortcutController recordingShortcuts{store, [](int, int, std::function<void()>) {
                                                        return std::unique_ptr<GlobalHotKey>();
                                                    }};
    std::shared_ptr<PermissionProbe> savedProbe = PermissionProbe::shared();

    void SetUp() override { l10n.setLanguage(AppLanguage::english); }
    void TearDown() override { PermissionProbe::setShared(savedProbe); }

    OnboardingServices services() { return {lifecycle, l10n, theme, screenshotShortcuts, recordingShortcuts}; }
};
