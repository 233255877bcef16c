#pragma once

#include "monitors/RunningAppsManager.h"
#include "platform/FloatingPanelSystem.h"
#include "platform/Workspace.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "support/ViewServices.h"
#include "ui/toast/StudioToastController.h"

// A running-apps service over the test's settings, text lookup and theme, with
// a toast controller of its own; the desktop's workspace and process tables are
// the machine's.
struct OwnRunningApps {
    StudioToastController toasts;
    RunningAppsManager manager;

    explicit OwnRunningApps(ViewServices& view, RunningAppsManager::MediaClock clock = {},
                            Workspace& workspace = Workspace::shared(),
                            ProcessTelemetryProvider& telemetry = ProcessTelemetryProvider::shared(),
                            bool registerLifecycle = false)
        : toasts(view.theme, view.l10n, FloatingPanelSystem::create()),
          manager({view.store, workspace, telemetry, ProcessTableScratchBuffer::shared(), toasts, view.l10n,
                   view.theme, MemoryPurgeCenter::shared(), std::move(clock)},
                  registerLifecycle)
    {
    }
};
