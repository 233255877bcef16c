/*
 * Wires a ScreenDropShelfController to settings, a job engine, a purge centre and navigation whose
 * files all sit in one temporary folder, with reveals and toasts turned into no-ops. Members
 * initialise in declaration order, and several take ones declared above them, so their order
 * matters. The constructor then installs the tool, builds navigation over the registry and makes
 * the shelf last. The shelf is handed pointers to the rig's own members, so the rig has to stay in
 * place and outlive every use of it.
 */
#pragma once

// A drop shelf over a job engine of its own, for the benches that run quick
// actions through it: the tool given is the one the registry holds.
#include "navigation/AppLifecyclePreferences.h"
#include "navigation/AppNavigation.h"
#include "navigation/ToolRegistry.h"
#include "framework/ToolModule.h"
#include "framework/jobs/JobEngine.h"
#include "platform/LoginItem.h"
#include "platform/SettingsStore.h"
#include "platform/linux/FileReveal.h"
#include "tools/dropshelf/DropShelfSettings.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "services/purge/TimerPurgeScheduler.h"
#include "tools/dropshelf/ScreenDropShelfController.h"

#include <QTemporaryDir>

#include <memory>

class DropShelfBenchNoReveal final : public FileReveal {
public:
    void showItems(const QList<QUrl>&) override {}
};

struct DropShelfBenchRig {
    // Held by reference and used by the initialisers below, so it comes first and the caller's
    // folder must outlive the rig.
    QTemporaryDir& dir;
    SettingsStore settings{dir.filePath(QStringLiteral("bench.conf"))};
    MemoryPurgeCenter purgeCenter{std::make_unique<TimerPurgeScheduler>(), {}, [] {}};
    DropShelfBenchNoReveal reveal;
    JobEngine engine{settings, dir.filePath(QStringLiteral("data")), purgeCenter, reveal};
    AppLifecyclePreferences lifecycle{settings, LoginItem(dir.filePath(QStringLiteral("autostart")))};
    DropShelfSettings shelfSettings{settings};
    ToolRegistry registry;
    std::unique_ptr<AppNavigation> navigation;
    // Declared last, so it is destroyed first, while the members its services point to still
    // exist.
    std::unique_ptr<ScreenDropShelfController> shelf;

    DropShelfBenchRig(QTemporaryDir& folder, std::shared_ptr<ToolModule> tool) : dir(folder)
    {
        engine.setAutoRevealInFileManager(false);
        // Installed before navigation and the shelf are built, so neither is constructed over an
        // empty registry.
        registry.install(std::move(tool));
        navigation = std::make_unique<AppNavigation>(registry, lifecycle);
        ScreenDropShelfController::Services services;
        services.registry = &registry;
        services.navigation = navigation.get();
        services.shelfSettings = &shelfSettings;
        services.settings = &settings;
        services.purgeCenter = &purgeCenter;
        services.jobEngine = &engine;
        services.autoRevealInFileManager = [] { return false; };
        services.showToast = [](const QString&, const QString&, const QString&, const ToolTheme&,
                                const StudioToastOptions&) {};
        services.pinnedDragFiles = [] { return QList<QUrl>(); };
        shelf = std::make_unique<ScreenDropShelfController>(services);
    }
};
