#pragma once

#include "framework/ToolModule.h"

// Cut and paste in the file manager as one tool of the Studio: its
// description, its page, and the start of the cut tracking at launch.
class FileManagerToolModule : public ToolModule {
public:
    static const ToolManifest& staticManifest();

    const ToolManifest& manifest() const override { return staticManifest(); }
    std::unique_ptr<QWidget> makeMainView() const override;
    void start() override;
};
