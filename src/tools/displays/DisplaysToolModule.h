#pragma once

#include "framework/ToolModule.h"

// The Displays tool of the Studio: its description, its page, its card on the
// Shortcut tab and the start of the shared display manager at launch.
class DisplaysToolModule : public ToolModule {
public:
    static const ToolManifest& staticManifest();

    const ToolManifest& manifest() const override { return staticManifest(); }
    std::unique_ptr<QWidget> makeMainView() const override;
    std::unique_ptr<QWidget> makeShortcutSettingsView() const override;
    void start() override;
};
