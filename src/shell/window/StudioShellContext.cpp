#include "shell/window/StudioShellContext.h"

#include "app/core/AppLifecyclePreferences.h"
#include "app/core/ToolRegistry.h"
#include "framework/jobs/JobEngine.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/ThemeManager.h"
#include "support/bugreport/BugReportManager.h"
#include "support/updates/UpdateChecker.h"

StudioShellContext StudioShellContext::shared(AppNavigation& navigation)
{
    return {StudioPageContext{ThemeManager::shared(), LocalizationCenter::shared(), JobEngine::shared(),
                              ToolRegistry::shared(), navigation},
            AppLifecyclePreferences::shared(), {}, &UpdateChecker::shared(), &BugReportManager::shared()};
}
