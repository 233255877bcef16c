/*
 * Gathers the program's shared services and the caller's navigation into one context for the
 * window's views.
 */
#include "shell/window/StudioShellContext.h"

#include "navigation/AppLifecyclePreferences.h"
#include "navigation/ToolRegistry.h"
#include "framework/jobs/JobEngine.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/ThemeManager.h"
#include "support/bugreport/BugReportManager.h"
#include "support/updates/UpdateChecker.h"

StudioShellContext StudioShellContext::shared(AppNavigation& navigation)
{
    // The empty braces leave openSettings unset, so the caller has to assign it before it can be
    // called.
    return {StudioPageContext{ThemeManager::shared(), LocalizationCenter::shared(), JobEngine::shared(),
                              ToolRegistry::shared(), navigation},
            AppLifecyclePreferences::shared(), {}, &UpdateChecker::shared(), &BugReportManager::shared()};
}
