#pragma once

#include "platform/SettingsStore.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/FakeSystemAppearance.h"
#include "services/theme/ThemeManager.h"
#include "ui/drops/DropZone.h"

#include <QApplication>
#include <QTemporaryDir>

// A drop zone over a theme and a text lookup of the test's own, collecting what
// it hands on.
struct DropZoneFixture {
    QTemporaryDir settingsDir;
    SettingsStore store{settingsDir.filePath(QStringLiteral("Brimora.conf"))};
    FakeSystemAppearance desktop;
    QPalette savedPalette = QApplication::palette();
    ThemeManager theme{store, desktop};
    LocalizationCenter l10n{store, [] { return QStringList{QStringLiteral("en-US")}; }};
    QList<QList<QUrl>> deliveries;

    std::unique_ptr<DropZone> makeZone(QList<ContentType> types, bool compact = false)
    {
        return std::make_unique<DropZone>(std::move(types), QStringLiteral("Drop images here"), ToolTheme::accent(),
                                          compact, [this](const QList<QUrl>& files) { deliveries.append(files); },
                                          theme, l10n);
    }
    ~DropZoneFixture() { QApplication::setPalette(savedPalette); }
};
