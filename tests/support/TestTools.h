#pragma once

#include "navigation/AppLifecyclePreferences.h"
#include "navigation/AppNavigation.h"
#include "navigation/ToolRegistry.h"
#include "platform/SettingsStore.h"

#include <QStringList>
#include <QTemporaryDir>

// Gives a stand-in manifest with a shipped id what the shipped manifest says
// beyond ids and types: its colours, its log area and the files it takes.
void dressAsShippedTool(ToolManifest& manifest);

// A stand-in tool with a real id, the types it accepts, and a count of starts.
class TestTool : public ToolModule {
public:
    // Titled by its id unless given the title it ships with; dressed as shipped.
    TestTool(QString id, QList<ContentType> accepts, QString title = {});
    const ToolManifest& manifest() const override { return manifest_; }
    std::unique_ptr<QWidget> makeMainView() const override;
    void start() override;

    // Tool ids in the order their start() ran, across all test tools.
    static QStringList& startLog();

private:
    ToolManifest manifest_;
};

// convert and optimise take images, video takes movies, the PDF tool takes PDFs,
// free-up-space takes folders, the clipboard takes nothing.
void installTestTools(ToolRegistry& registry);

// A navigation over an empty registry and settings of its own, with no window
// opener yet, as at start-up.
struct BareNavigation {
    QTemporaryDir dir;
    SettingsStore store{dir.filePath(QStringLiteral("b.conf"))};
    AppLifecyclePreferences lifecycle{store, LoginItem(dir.filePath(QStringLiteral("autostart")))};
    ToolRegistry registry;
    AppNavigation nav{registry, lifecycle};
};
