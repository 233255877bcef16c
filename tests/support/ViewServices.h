#pragma once

#include "platform/SettingsStore.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/FakeSystemAppearance.h"
#include "services/theme/ThemeManager.h"

#include <QApplication>
#include <QPalette>
#include <QTemporaryDir>

// The theme and text lookup that views read, the test's own: settings in a
// throw-away file, the desktop's appearance faked, English texts. The theme
// gives the application its palette, so the palette is put back afterwards:
// later tests in the process read it too.
struct ViewServices {
    QPalette savedPalette = QApplication::palette();
    QTemporaryDir dir;
    SettingsStore store{dir.filePath(QStringLiteral("Brimora.conf"))};
    FakeSystemAppearance desktop;
    ThemeManager theme{store, desktop};
    LocalizationCenter l10n{store, [] { return QStringList{QStringLiteral("en-US")}; }};

    ViewServices() = default;
    ViewServices(const ViewServices&) = delete;
    ViewServices& operator=(const ViewServices&) = delete;
    ~ViewServices() { QApplication::setPalette(savedPalette); }
};
