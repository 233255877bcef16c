#pragma once

#include "framework/ToolModule.h"

// The screenshot features as one tool of the Studio: its description, its
// page, its capture-shortcut card, and the hot keys registered at launch.
class ScreenshotToolModule : public ToolModule {
public:
    static const ToolManifest& staticManifest();

    const ToolManifest& manifest() const override { return staticManifest(); }
    // The tool's page; its content comes with the screenshot editor.
    std::unique_ptr<QWidget> makeMainView() const override;
    std::unique_ptr<QWidget> makeShortcutSettingsView() const override;
    void start() override;
};
