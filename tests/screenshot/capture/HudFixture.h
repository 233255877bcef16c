#pragma once

#include "platform/FloatingPanelSystem.h"
#include "screenshot/capture/AllInOneCaptureHUDController.h"
#include "screenshot/capture/CaptureHistoryStore.h"
#include "capture/DesktopIconHider.h"
#include "screenshot/capture/LastCaptureAreaStore.h"
#include "services/purge/ManualPurgeScheduler.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "support/TempHome.h"
#include "support/ViewServices.h"
#include "ui/toast/StudioToastController.h"

#include <memory>

// What the capture bar works with, the test's own: theme and texts, a purge
// center, a capture history in a throw-away folder, an icon hider and a toast
// controller. Each test fills in the rest of the services it watches.
struct HudFixtureServices {
    ViewServices views;
    TempHome home;
    MemoryPurgeCenter purgeCenter{std::make_unique<ManualPurgeScheduler>(), {}, [] {}};
    CaptureHistoryStore history{home.path() + QStringLiteral("/cache/CaptureHistory"), views.store,
                                CaptureHistoryStore::defaultStorageKey, CaptureHistoryStore::defaultMaxItems};
    DesktopIconHider icons{views.store};
    StudioToastController toasts{views.theme, views.l10n, FloatingPanelSystem::create()};

    AllInOneCaptureHUDController::Services services()
    {
        AllInOneCaptureHUDController::Services s;
        s.theme = &views.theme;
        s.l10n = &views.l10n;
        s.purgeCenter = &purgeCenter;
        s.history = &history;
        s.desktopIcons = &icons;
        s.studioToasts = &toasts;
        s.lastArea = [] { return std::optional<SavedCaptureArea>(); };
        return s;
    }
};
