#pragma once

#include "framework/ToolModule.h"

#include <functional>

// The screenshot features as one tool of the Studio: its description, its
// page, its capture-shortcut card, and the hot keys registered at launch.
class ScreenshotToolModule : public ToolModule {
public:
    // Makes the page's content. The editor sits above the capture layer, so
    // the program hands its maker in; without one the page is empty.
    using ContentMaker = std::function<std::unique_ptr<QWidget>()>;

    explicit ScreenshotToolModule(ContentMaker makeContent = {}) : makeContent_(std::move(makeContent)) {}

    static const ToolManifest& staticManifest();

    const ToolManifest& manifest() const override { return staticManifest(); }
    // The tool's page around the editor's content.
    std::unique_ptr<QWidget> makeMainView() const override;
    std::unique_ptr<QWidget> makeShortcutSettingsView() const override;
    void start() override;

private:
    ContentMaker makeContent_;
};
