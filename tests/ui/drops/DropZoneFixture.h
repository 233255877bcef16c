#pragma once

#include "support/ViewServices.h"
#include "ui/drops/DropZone.h"

// A drop zone over a theme and a text lookup of the test's own, collecting what
// it hands on.
struct DropZoneFixture : ViewServices {
    QList<QList<QUrl>> deliveries;

    std::unique_ptr<DropZone> makeZone(QList<ContentType> types, bool compact = false)
    {
        return std::make_unique<DropZone>(std::move(types), QStringLiteral("Drop images here"), ToolTheme::accent(),
                                          compact, [this](const QList<QUrl>& files) { deliveries.append(files); },
                                          theme, l10n);
    }
};
