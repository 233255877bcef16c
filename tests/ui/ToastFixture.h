#pragma once

#include "platform/SettingsStore.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/FakeSystemAppearance.h"
#include "services/theme/ThemeManager.h"
#include "ui/toast/StudioToastController.h"
#include "platform/FloatingPanelSystem.h"

#include <QApplication>
#include <QTemporaryDir>

// A toast controller over a theme and a text lookup of the test's own, with the
// window system of the platform the test runs on.
struct ToastFixture {
    QTemporaryDir dir;
    SettingsStore store{dir.filePath(QStringLiteral("Brimora.conf"))};
    FakeSystemAppearance desktop;
    QPalette savedPalette = QApplication::palette();
    ThemeManager theme{store, desktop};
    LocalizationCenter l10n{store, [] { return QStringList{QStringLiteral("en-US")}; }};
    StudioToastController controller{theme, l10n, FloatingPanelSystem::create()};
    int activations = 0;

    ToastFixture()
    {
        controller.setApplicationActivator([this] { ++activations; });
    }
    ~ToastFixture() { QApplication::setPalette(savedPalette); }
};
