/*
 * Builds a FreeUpSpaceStore on top of real collaborators held as members, so a test drives the
 * store and then reads plain fields. The store calls back through lambdas into clock, active and
 * runningAppsRefreshes, while its changed signal fills toastTokens by way of the event loop. A
 * test must therefore let events run before it looks at toastTokens.
 */
#pragma once

#include "navigation/AppLifecyclePreferences.h"
#include "navigation/AppNavigation.h"
#include "navigation/ToolRegistry.h"
#include "services/purge/ManualPurgeScheduler.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "tools/disk/CleanupHome.h"
#include "tools/disk/store/FreeUpSpaceStore.h"
#include "ui/ToastFixture.h"
#include "ui/toast/StudioToastView.h"

#include <QSet>
#include <QUuid>

// A store over a generated home, with the test's own toasts, purge centre,
// navigation and clock. Every toast shown is recorded by its token.
struct StoreFixture {
    CleanupHome home;
    ToastFixture toasts;
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("b.conf"))};
    AppLifecyclePreferences lifecycle{settings, LoginItem(dir.filePath(QStringLiteral("autostart")))};
    ToolRegistry registry;
    AppNavigation navigation{registry, lifecycle};
    MemoryPurgeCenter purgeCenter{std::make_unique<ManualPurgeScheduler>(), {}, [] {}};
    QDateTime clock = QDateTime::currentDateTime();
    bool active = true;
    int runningAppsRefreshes = 0;
    // Comes after the members it refers to, since members are built in declaration order. The
    // lambdas hold this, so a fixture must stay where it was built.
    FreeUpSpaceStore store{{toasts.controller, purgeCenter, navigation, toasts.l10n, [this] { return clock; },
                            [this] { return active; }, [this] { ++runningAppsRefreshes; }}};
    QList<QUuid> toastTokens;

    StoreFixture()
    {
        // The token from before any change stands for no toast of the store, so it is left out of
        // the record.
        const QUuid first = toasts.controller.currentToken();
        // Queued, so the toast an apply shows after its change is already up.
        QObject::connect(
            &store, &FreeUpSpaceStore::changed, &store,
            [this, first] {
                const QUuid token = toasts.controller.currentToken();
                if (token != first && !toastTokens.contains(token))
                    toastTokens.append(token);
            },
            Qt::QueuedConnection);
    }

    const StudioToastView::Content* lastToast() const
    {
        // Null while no toast view exists; the pointer is good for as long as that view is.
        return toasts.controller.view() ? &toasts.controller.view()->content() : nullptr;
    }
    bool idle() const { return !store.isScanning() && !store.isExploring() && !store.isCleaning() && !store.isDrilling(); }
};
