#pragma once

#include "framework/ToolModule.h"

// Remove Background: cuts the subject out of images, previewed live, copied,
// saved or exported as transparent PNGs.
class RemoveBackgroundTool : public ToolModule {
public:
    static const ToolManifest& staticManifest();

    const ToolManifest& manifest() const override { return staticManifest(); }
    // The page over the shared store; the files handed over come from AppNavigation.
    std::unique_ptr<QWidget> makeMainView() const override;
};
