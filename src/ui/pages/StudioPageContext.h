#pragma once

#include "ui/pages/OutputFileCheck.h"

class AppNavigation;
class JobEngine;
class LocalizationCenter;
class ThemeManager;
class ToolRegistry;

// What the Studio's pages read: the shared services in the program, a test's own
// instances in tests.
struct StudioPageContext {
    ThemeManager& theme;
    LocalizationCenter& l10n;
    JobEngine& engine;
    const ToolRegistry& registry;
    AppNavigation& navigation;
    // Whether an output file is still there; runs on a worker thread.
    OutputFileCheck::Probe fileProbe = &OutputFileCheck::fileExists;

    static StudioPageContext shared();
};
