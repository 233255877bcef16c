/*
 * Builds a RecordingSessionStore for a test out of parts the fixture itself owns. Members are
 * constructed in declaration order, each using only those above it, then services() gathers
 * pointers to them and makeStore() hands that bundle to a new store. The two URL lists record what
 * the store asks to open or show, so a test can check the requests.
 */
#pragma once

#include "framework/ToolIDs.h"
#include "framework/jobs/JobEngine.h"
#include "platform/FloatingPanelSystem.h"
#include "platform/SettingsStore.h"
#include "recording/session/RecordingFixture.h"
#include "recording/session/RecordingSessionStore.h"
#include "recording/session/RecordingShortcutController.h"
#include "capture/DesktopIconHider.h"
#include "services/hotkeys/FakeHotKeySystem.h"
#include "services/hotkeys/GlobalHotKey.h"
#include "services/hotkeys/GlobalHotKeyRegistry.h"
#include "services/purge/ManualPurgeScheduler.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "support/IgnoredReveal.h"
#include "support/TestTools.h"
#include "support/ViewServices.h"
#include "ui/toast/StudioToastController.h"
#include "video/editor/VideoStudioWindowController.h"

#include <QtConcurrent>
#include <gtest/gtest.h>

// A store over the test's own home, purge center, navigation, shortcuts,
// editor windows, toasts, job engine and desktop-icon hider. The desktop's
// window work is the real one unless a test puts in its own before makeStore().
class RecordingStoreFixture : public ::testing::Test {
protected:
    HomeInProcess place;
    SettingsStore settings{place.home.settingsFile()};
    // The registry on the next line takes ownership, so this raw pointer is only for reaching the
    // fake from a test and must not be deleted. It has to stay declared before the registry, which
    // is initialised from it.
    FakeHotKeySystem* desktopKeys = new FakeHotKeySystem;
    GlobalHotKeyRegistry registry{std::unique_ptr<HotKeySystem>(desktopKeys)};
    MemoryPurgeCenter purgeCenter{std::make_unique<ManualPurgeScheduler>(), {}, [] {}};
    BareNavigation navigation;
    ViewServices views;
    StudioToastController toasts{views.theme, views.l10n, FloatingPanelSystem::create()};
    RecordingShortcutController shortcuts{settings, [this](int keyCode, int modifiers, std::function<void()> handler) {
                                              return registry.registerHotKey(keyCode, modifiers, std::move(handler));
                                          }};
    VideoStudioWindowController editors{purgeCenter};
    IgnoredReveal reveal;
    JobEngine jobEngine{settings, place.home.dataHome() + QStringLiteral("/Brimora"), purgeCenter, reveal};
    DesktopIconHider desktopHider{settings};
    // Copied by value into the bundle each time services() runs, so changing it afterwards does
    // not alter a bundle already made.
    RecordingSessionStore::Desktop desktop;
    QList<QUrl> openedWithDefaultApp;
    QList<QUrl> shownInFiles;
    // Declared last so that it is destroyed first, while the objects its services point to still
    // exist.
    std::unique_ptr<RecordingSessionStore> store;

    RecordingSessionStore& makeStore() { return makeStore(services()); }
    RecordingSessionStore& makeStore(const RecordingSessionStore::Services& services)
    {
        // On a second call the new store is fully built before the old one is destroyed, so both
        // exist for a moment, and a reference returned earlier then dangles.
        store = std::make_unique<RecordingSessionStore>(services);
        return *store;
    }

    RecordingSessionStore::Services services()
    {
        RecordingSessionStore::Services services;
        services.purgeCenter = &purgeCenter;
        services.navigation = &navigation.nav;
        services.shortcuts = &shortcuts;
        services.editors = &editors;
        services.toasts = &toasts;
        services.desktop = desktop;
        // Both URL callbacks capture the fixture, so a copy of the bundle must not be called after
        // the test ends.
        services.openWithDefaultApplication = [this](const QUrl& url) { openedWithDefaultApp.append(url); };
        services.showInFiles = [this](const QUrl& url) { shownInFiles.append(url); };
        services.jobEngine = &jobEngine;
        services.desktopHider = &desktopHider;
        return services;
    }

    // The Studio window shows the Record Screen page.
    void showRecordScreenPage()
    {
        navigation.nav.setMainWindowVisible(true);
        navigation.nav.setSelection(SidebarSelection::tool(ToolID::recordScreen));
    }

    // The value is delivered from a thread pool thread, so the future may still be unfinished when
    // this returns.
    static QFuture<bool> answer(bool value)
    {
        return QtConcurrent::run([value] { return value; });
    }

    // Copies of a QFuture share one state, so taking it by value still watches the caller's
    // operation. It reports on completion alone, not on the result held.
    template <typename T>
    static bool finish(QFuture<T> future, int timeoutMs = 10000)
    {
        return waitUntil([&] { return future.isFinished(); }, timeoutMs);
    }
};
