/*
 * Sets up a DisplayManager whose outputs, time, key grabs and accessibility answer are all in the
 * test's hands. A test first fills the backend, then calls make() or started(), and from there on
 * acts through the manager and checks the fakes or the settings. The fakes are owned by the
 * objects under test, while raw pointers kept here go on reaching them. The helpers at the end
 * boil the manager's lists down to names and ids that compare easily.
 */
#pragma once

#include "FakeDisplayBackend.h"
#include "platform/SettingsStore.h"
#include "services/hotkeys/FakeHotKeySystem.h"
#include "services/hotkeys/GlobalHotKeyRegistry.h"
#include "services/purge/ManualPurgeScheduler.h"
#include "tools/displays/DisplayManager.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A manager over fake outputs, a hand-moved clock and fake key grabs:
// the built-in panel (10), "Monitor 10" (11) and "Monitor 2" (12).
class DisplayManagerTest : public ::testing::Test {
protected:
    static constexpr quint32 panel = 10, monitor10 = 11, monitor2 = 12;

    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("b.conf"))};
    // The registry below takes ownership, so this pointer is good only while the registry lives.
    // Members are initialised in order of declaration: keys has to stay above registry.
    FakeHotKeySystem* keys = new FakeHotKeySystem;
    GlobalHotKeyRegistry registry{std::unique_ptr<HotKeySystem>(keys)};
    // make() moves this into the manager and leaves it null, so a second make() needs a new one
    // put here first.
    std::unique_ptr<FakeDisplayBackend> pendingBackend = std::make_unique<FakeDisplayBackend>();
    // Taken before the owner is moved away. It points at the first backend only and does not
    // follow a refilled pendingBackend.
    FakeDisplayBackend* backend = pendingBackend.get();
    // Null until make() has run, and owned by the manager from then on.
    ManualPurgeScheduler* clock = nullptr;
    std::unique_ptr<DisplayManager> manager;
    bool trusted = true;

    void addStandardDisplays()
    {
        backend->add(panel, QStringLiteral("eDP-1"), makeEdid(0x0daf, 0x0a01, 0, {}), 0,
                     {FakeDisplayBackend::mode(100, 1920, 1200, 60, true)}, QStringLiteral("Panel"));
        backend->add(monitor10, QStringLiteral("DP-1"), makeEdid(0x10ac, 7, 1001, "Monitor 10"), 1920,
                     {FakeDisplayBackend::mode(110, 1024, 768), FakeDisplayBackend::mode(111, 800, 600),
                      FakeDisplayBackend::mode(112, 1280, 1024, 60, true)});
        // The outputs stand side by side: the panel is 1920 wide and monitor10 runs its first
        // mode, 1024 wide, so this one starts at 1920 + 1024 = 2944.
        backend->add(monitor2, QStringLiteral("HDMI-1"), makeEdid(0x10ac, 8, 1002, "Monitor 2"), 2944,
                     {FakeDisplayBackend::mode(120, 1920, 1080, 60, true)});
    }
    QString keyOf(quint32 id)
    {
        const DisplayBackendOutput* output = backend->find(id);
        return DisplayEdid::persistentKey(output->edid, output->outputName);
    }

    void make()
    {
        auto scheduler = std::make_unique<ManualPurgeScheduler>();
        clock = scheduler.get();
        // Both callbacks read trusted when they are called, so a test can flip it between two
        // refreshes.
        DisplayManager::AccessibilityAccess access{[this] { return QtFuture::makeReadyFuture(trusted); },
                                                   [this] { return QtFuture::makeReadyFuture(trusted); }};
        manager = std::make_unique<DisplayManager>(settings, std::move(pendingBackend), std::move(scheduler), registry,
                                                   BacklightBrightness(dir.filePath(QStringLiteral("backlight"))),
                                                   access);
    }
    void started()
    {
        make();
        manager->start();
    }
    void advance(qint64 ms) { clock->advanceTo(clock->now() + ms); }
    std::vector<QString> names() const
    {
        std::vector<QString> result;
        for (const auto& d : manager->displays())
            result.push_back(d.name);
        return result;
    }
    // Throws when the id is not listed, so a missing display ends the test there instead of being
    // read.
    const ManagedDisplay& shown(quint32 id) const
    {
        for (const auto& d : manager->displays()) {
            if (d.id == id)
                return d;
        }
        throw std::runtime_error("display not listed");
    }
    std::vector<quint32> recordIDs() const
    {
        std::vector<quint32> ids;
        for (const auto& r : manager->softDisabledStore().softDisabledDisplays())
            ids.push_back(r.id);
        return ids;
    }
    // Decodes what the settings hold, not what the manager has in memory. Data that does not
    // decode counts as no records.
    std::vector<quint32> storedRecordIDs() const
    {
        std::vector<quint32> ids;
        const auto stored =
            SoftDisabledDisplayRecord::decodeList(settings.dataValue(QStringLiteral("brimora.displays.softDisabledRecords")));
        for (const auto& r : stored.value_or(std::vector<SoftDisabledDisplayRecord>{}))
            ids.push_back(r.id);
        return ids;
    }
    void serveEvents()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};
