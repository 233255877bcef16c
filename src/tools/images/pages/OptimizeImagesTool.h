#pragma once

#include "framework/ToolModule.h"

// Optimize Images: makes queued PNGs, JPEGs, HEICs and TIFFs smaller, or strips
// their metadata, in one batch job.
class OptimizeImagesTool : public ToolModule {
public:
    static const ToolManifest& staticManifest();

    const ToolManifest& manifest() const override { return staticManifest(); }
    // The page over the shared store and the program's services.
    std::unique_ptr<QWidget> makeMainView() const override;
};
