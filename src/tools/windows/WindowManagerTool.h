#pragma once

#include "framework/ToolModule.h"

// The window manager as one tool of the Studio: its description, its page and
// the start of the shared manager at launch.
class WindowManagerTool : public ToolModule {
public:
    static const ToolManifest& staticManifest();

    const ToolManifest& manifest() const override { return staticManifest(); }
    std::unique_ptr<QWidget> makeMainView() const override;
    // The same switches and recorders as the Shortcut tab shows them.
    std::unique_ptr<QWidget> makeSettingsView() const override;
    std::unique_ptr<QWidget> makeShortcutSettingsView() const override;
    void start() override;
};
