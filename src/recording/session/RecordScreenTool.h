#pragma once

#include "framework/ToolModule.h"

class RecordingSessionStore;

// Screen recording as one tool of the Studio: its description, its page, its
// shortcut card, and at launch the recording shortcuts bound and registered.
class RecordScreenTool : public ToolModule {
public:
    // The shared store unless one is given (tests).
    explicit RecordScreenTool(RecordingSessionStore* store = nullptr) : store_(store) {}

    static const ToolManifest& staticManifest();

    const ToolManifest& manifest() const override { return staticManifest(); }
    std::unique_ptr<QWidget> makeMainView() const override;
    // The recording shortcut rows; the Shortcut tab shows the same.
    std::unique_ptr<QWidget> makeSettingsView() const override;
    std::unique_ptr<QWidget> makeShortcutSettingsView() const override;
    // Binds the shortcuts' triggers to the store and registers them, once.
    void start() override;

private:
    RecordingSessionStore& store() const;

    RecordingSessionStore* store_;
};
