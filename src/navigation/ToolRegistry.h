#pragma once

#include "framework/ToolModule.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <memory>

// The tools of Brimora in their fixed order, which is the order they start in
// and the order files are matched against them. Modules are installed once at
// start-up by the program (or a test) that links the tools.
class ToolRegistry {
public:
    // The twelve tool ids, in order: record screen, screenshot, displays, remove
    // background, convert images, optimise images, video, window manager,
    // clipboard, file-manager cut and paste, free up space, PDF.
    static const QStringList& order();

    static ToolRegistry& shared();

    // Places the module at its id's position in order(); an id outside it goes last.
    void install(std::shared_ptr<ToolModule> module);

    const QList<std::shared_ptr<ToolModule>>& modules() const { return modules_; }
    QSet<QString> toolIDs() const;
    std::shared_ptr<ToolModule> module(const QString& toolID) const;

    // Starts each module's service once, in order.
    void startToolModules();

private:
    QList<std::shared_ptr<ToolModule>> modules_;
};

const QList<std::shared_ptr<ToolModule>>& registeredToolModules();

// Defined by the program that links the tools: it fills the shared registry.
void installRegisteredToolModules(ToolRegistry& registry);
