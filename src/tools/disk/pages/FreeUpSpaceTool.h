#pragma once

#include "framework/ToolModule.h"

// Free Up Space: clean-up of caches and stale build data, the Space Explorer
// and the running applications, over one shared store.
class FreeUpSpaceTool : public ToolModule {
public:
    static const ToolManifest& staticManifest();

    const ToolManifest& manifest() const override { return staticManifest(); }
    // The page over the shared store and the program's services.
    std::unique_ptr<QWidget> makeMainView() const override;
};
