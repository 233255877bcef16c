#pragma once

// A drop shelf over services of its own: settings in a temporary folder, a
// navigation that counts the times it opens the Studio window, and a tool
// registry of the shelf's own.
#include "services/purge/ManualPurgeScheduler.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "support/TestTools.h"
#include "tools/dropshelf/DropShelfSettings.h"
#include "tools/dropshelf/ScreenDropShelfController.h"

#include <QByteArray>
#include <QUrl>

// convert, remove-background and screenshot take images; optimize takes PNG,
// JPEG, HEIC and TIFF; the video converter takes movies and audio; PDF Studio
// and Free Up Space are the shipped descriptions.
void installDropShelfTestTools(ToolRegistry& registry);

struct DropShelfFixture : BareNavigation {
    int windowOpens = 0;
    bool autoReveal = true;
    AppFontSize fontSize = AppFontSize::medium;
    DropShelfSettings shelfSettings{store};
    MemoryPurgeCenter purgeCenter{std::make_unique<ManualPurgeScheduler>(), {}, [] {}};

    DropShelfFixture();
    ScreenDropShelfController::Services services();

    // Files made under the fixture's folder.
    QUrl file(const QString& name, const QByteArray& bytes);
    QUrl image(const QString& name, const char* format = nullptr);
    QUrl pdf(const QString& name);
    // Bytes of no known kind, without an extension.
    QUrl unknownFile(const QString& name);
    QUrl folder(const QString& name);
};
