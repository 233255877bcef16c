/*
 * Describes the screenshot features to the Studio and builds their widgets on request. The main
 * page wraps content from the injected maker, while the shortcut card and the startup work both
 * use the shared shortcut controller, so edits in the card act on the same object that start() set
 * going. Startup also clears leftover temporary images in the background.
 */
#include "screenshot/capture/ScreenshotToolModule.h"

#include "framework/ToolIDs.h"
#include "platform/PrivateFolder.h"
#include "screenshot/model/StudioTemporaryFiles.h"

#include "screenshot/capture/ScreenshotShortcutController.h"
#include "screenshot/capture/ScreenshotShortcutSettingsView.h"
#include "services/futures/WaitingWork.h"
#include "services/localization/LocalizationCenter.h"
#include "ui/pages/ToolPage.h"

#include <QThreadPool>

const ToolManifest& ScreenshotToolModule::staticManifest()
{
    // A function-local static is built once, on first use, so the returned reference stays valid
    // while widgets are made and remade.
    static const ToolManifest manifest{
        .id = ToolID::screenshot,
        .title = BRIMORA_TEXT("Screenshots & OCR"),
        .summary = BRIMORA_TEXT("Capture, beautify with mockups, extract text (OCR) and blur sensitive info."),
        .category = ToolCategory::screen,
        .symbol = QStringLiteral("camera.viewfinder"),
        .keywords = {QStringLiteral("screenshot"), QStringLiteral("ocr"), QStringLiteral("capture"),
                     QStringLiteral("redact"), QStringLiteral("blur"), QStringLiteral("mockup"),
                     QStringLiteral("annotate"), QStringLiteral("arrow"), QStringLiteral("step")},
        .accepts = {ContentType::image()},
        .permissions = {Permission::screenRecording},
        .themeKey = ToolThemeKey::screenshot,
        .logCategory = lcCapture,
    };
    return manifest;
}

std::unique_ptr<QWidget> ScreenshotToolModule::makeMainView() const
{
    // An empty std::function would throw when called, so a plain widget stands in for a missing
    // maker.
    return std::make_unique<ToolPage>(staticManifest(),
                                      makeContent_ ? makeContent_() : std::make_unique<QWidget>());
}

std::unique_ptr<QWidget> ScreenshotToolModule::makeShortcutSettingsView() const
{
    return std::make_unique<ScreenshotShortcutSettingsView>(ScreenshotShortcutController::shared(),
                                                            LocalizationCenter::shared());
}

void ScreenshotToolModule::start()
{
    ScreenshotShortcutController::shared().start();
    // The private folder lives in memory; an earlier run that ended abruptly
    // may have left the editor's temporary images there.
    waitingWorkPool()->start([] {
        // Runs on a pool thread, so startup does not wait for file work. Without a private folder
        // nothing is removed, and the prefixes and suffix limit removal to the editor's own
        // temporary files.
        if (const auto folder = PrivateFolder::path())
            PrivateFolder::removeLeftoverFiles(*folder, StudioTemporaryFiles::prefixes(), StudioTemporaryFiles::suffix);
    });
}
