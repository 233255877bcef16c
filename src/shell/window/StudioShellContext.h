#pragma once

#include "ui/pages/StudioPageContext.h"

#include <functional>

class AppLifecyclePreferences;
class BugReportManager;
class UpdateChecker;

// What the Studio window's views read and call: the shared services in the
// program, a test's own instances in tests.
struct StudioShellContext {
    StudioPageContext pages;
    AppLifecyclePreferences& lifecycle;
    // Opens the settings window; the program sets it, a test may leave it empty.
    std::function<void()> openSettings;
    // Marks the settings button while an update is available; none in tests that leave it out.
    UpdateChecker* updateChecker = nullptr;
    // Shows the bug-report sheet while it asks; none in tests that leave it out.
    BugReportManager* bugReporter = nullptr;

    // The shared services, with the given navigation.
    static StudioShellContext shared(AppNavigation& navigation);
};
