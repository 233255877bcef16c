#pragma once

#include "framework/ToolModule.h"

// Convert Images: converts and resizes queued images in one batch job.
class ConvertImagesTool : public ToolModule {
public:
    static const ToolManifest& staticManifest();

    const ToolManifest& manifest() const override { return staticManifest(); }
    // The page over the shared store and the program's services.
    std::unique_ptr<QWidget> makeMainView() const override;
};
