#pragma once

#include "framework/ToolModule.h"

class MemoryPurgeCenter;

// The clipboard history as one tool of the Studio: its description, its page,
// and the start of the shared clipboard service at launch.
class ClipboardToolModule : public ToolModule {
public:
    static const ToolManifest& staticManifest();

    const ToolManifest& manifest() const override { return staticManifest(); }
    std::unique_ptr<QWidget> makeMainView() const override;
    std::unique_ptr<QWidget> makeSettingsView() const override;
    std::unique_ptr<QWidget> makeShortcutSettingsView() const override;
    void start() override;

    // Every purge empties the thumbnail cache before the handlers run.
    static void installPurgeStep(MemoryPurgeCenter& center);
};
