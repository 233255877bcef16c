/*
 * Ties the recording session to the tool framework: it supplies the manifest, builds the page and
 * the shortcut settings on request, and starts the shortcuts. All of these work on the one store
 * chosen by store(), so a page and the shortcuts act on the same session.
 */
#include "recording/session/RecordScreenTool.h"

#include "framework/ContentType.h"
#include "capture/DesktopIconHider.h"
#include "framework/ToolIDs.h"
#include "recording/session/RecordScreenView.h"
#include "recording/session/RecordingSessionStore.h"
#include "recording/session/RecordingShortcutController.h"
#include "recording/session/RecordingShortcutSettingsView.h"
#include "services/localization/LocalizationCenter.h"
#include "ui/pages/ToolPage.h"

const ToolManifest& RecordScreenTool::staticManifest()
{
    // Built on the first call and kept until the program ends, so the returned reference may be
    // held.
    static const ToolManifest manifest{
        .id = ToolID::recordScreen,
        .title = BRIMORA_TEXT("Record Screen"),
        .summary = BRIMORA_TEXT("Record display, window, or area with audio, preview in-app, and transcribe locally."),
        .category = ToolCategory::screen,
        .symbol = QStringLiteral("record.circle"),
        .keywords = {QStringLiteral("record"), QStringLiteral("screen"), QStringLiteral("video"),
                     QStringLiteral("audio"), QStringLiteral("transcribe"), QStringLiteral("captions"),
                     QStringLiteral("studio"), QStringLiteral("gif"), QStringLiteral("zoom")},
        .accepts = {ContentType::movie(), ContentType(QStringLiteral("video/mp4")),
                    ContentType(QStringLiteral("video/quicktime"))},
        .permissions = {Permission::screenRecording},
        .themeKey = ToolThemeKey::recordScreen,
        .logCategory = lcRecording,
    };
    return manifest;
}

RecordingSessionStore& RecordScreenTool::store() const
{
    // The shared store is looked up when needed, not in the constructor, so creating the tool does
    // not touch it.
    return store_ ? *store_ : RecordingSessionStore::shared();
}

std::unique_ptr<QWidget> RecordScreenTool::makeMainView() const
{
    const StudioPageContext context = StudioPageContext::shared();
    return std::make_unique<ToolPage>(
        staticManifest(), std::make_unique<RecordScreenView>(context, store(), DesktopIconHider::shared()), context);
}

std::unique_ptr<QWidget> RecordScreenTool::makeSettingsView() const
{
    return std::make_unique<RecordingShortcutSettingsView>(store().shortcuts(), LocalizationCenter::shared());
}

// Each call builds a separate widget owned by its caller; the two settings places share the
// shortcut controller, not the view.
std::unique_ptr<QWidget> RecordScreenTool::makeShortcutSettingsView() const { return makeSettingsView(); }

void RecordScreenTool::start()
{
    RecordingSessionStore& recording = store();
    // Binding comes before starting, so that a shortcut already has its trigger when it becomes
    // active.
    recording.bindShortcuts();
    recording.shortcuts().start();
}
