#pragma once

#include "framework/ToolManifest.h"

#include <memory>

#include <QWidget>

// The contract of every tool. A module holds no state; its services do.
class ToolModule {
public:
    virtual ~ToolModule() = default;

    // The same description on every call.
    virtual const ToolManifest& manifest() const = 0;
    // The tool's Studio page. The page takes its initial files and sub-tab from
    // AppNavigation, not from here.
    virtual std::unique_ptr<QWidget> makeMainView() const = 0;
    // The tool's settings card content; null when it has none.
    virtual std::unique_ptr<QWidget> makeSettingsView() const { return nullptr; }
    // The tool's shortcut card on the Shortcut tab; null when it has none.
    virtual std::unique_ptr<QWidget> makeShortcutSettingsView() const { return nullptr; }
    // Starts the tool's background service; called once at launch.
    virtual void start() {}
};
