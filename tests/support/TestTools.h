#pragma once

#include "app/core/ToolRegistry.h"

#include <QStringList>

// A stand-in tool with a real id, the types it accepts, and a count of starts.
class TestTool : public ToolModule {
public:
    TestTool(QString id, QList<ContentType> accepts);
    const ToolManifest& manifest() const override { return manifest_; }
    std::unique_ptr<QWidget> makeMainView() const override;
    void start() override;

    // Tool ids in the order their start() ran, across all test tools.
    static QStringList& startLog();

private:
    ToolManifest manifest_;
};

// convert and optimise take images, video takes movies, the PDF tool takes PDFs
// and images, free-up-space takes folders, the clipboard takes nothing.
void installTestTools(ToolRegistry& registry);
