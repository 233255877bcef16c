#pragma once

#include "framework/ToolModule.h"

// The window manager as one tool of the Studio: its description, its page and
// the start of the shared manager at launch.
class WindowManagerTool : public ToolModule {
public:
    static const ToolManifest& staticManifest();

    const ToolManifest& manifest() const override { return staticManifest(); }
    // The tool's page; its tiles and sections come with the page's own work.
    std::unique_ptr<QWidget> makeMainView() const override;
    void start() override;
};
