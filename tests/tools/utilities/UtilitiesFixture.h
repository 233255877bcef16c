#pragma once

#include "monitors/BatteryMonitorController.h"
#include "services/system/FakePowerSupplies.h"
#include "platform/FloatingPanelSystem.h"
#include "platform/linux/SleepWakeWatch.h"
#include "services/hotkeys/FakeHotKeySystem.h"
#include "services/hotkeys/GlobalHotKeyRegistry.h"
#include "services/purge/ManualPurgeScheduler.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "support/ViewServices.h"
#include "tools/utilities/ColorPickerController.h"
#include "tools/utilities/KeepAwakeController.h"
#include "tools/utilities/QuickScratchpadController.h"
#include "tools/utilities/RecordingBackend.h"
#include "ui/toast/StudioToastController.h"
#include "ui/toast/StudioToastView.h"

#include <QCoreApplication>
#include <QElapsedTimer>

// The utilities over the test's own settings, toasts, hot keys (a stand-in for
// the desktop's grabs), battery tree and clock.
struct UtilitiesFixture {
    ViewServices view;
    MemoryPurgeCenter purgeCenter{std::make_unique<ManualPurgeScheduler>(), {}, [] {}};
    StudioToastController toasts{view.theme, view.l10n, FloatingPanelSystem::create()};
    // Kept as a plain pointer for looking into the fake; the registry takes ownership. It must
    // stay declared before registry, whose initialiser wraps it, and must not be deleted here.
    FakeHotKeySystem* keys = new FakeHotKeySystem;
    GlobalHotKeyRegistry registry{std::unique_ptr<HotKeySystem>(keys)};
    FakePowerSupplies power;
    std::unique_ptr<BatteryDataProvider> provider;
    std::unique_ptr<BatteryMonitorController> battery;
    QDateTime clock = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    // Keep-awake's steady clock: real time plus what the test spends asleep.
    QElapsedTimer steady = [] { QElapsedTimer timer; timer.start(); return timer; }();
    // Milliseconds added to the steady clock: 60000 makes a minute pass at once while clock stays
    // put.
    qint64 sleptMs = 0;
    RecordingBackend::Log backend;

    UtilitiesFixture() { makeBattery(); }

    // Afresh, so a battery added to the tree before is seen.
    void makeBattery()
    {
        // The old controller was built on the old provider, so it goes before that provider is
        // replaced and destroyed.
        battery.reset();
        provider = std::make_unique<BatteryDataProvider>(power.root());
        BatteryMonitorController::Services services{view.store, *provider,   toasts,
                                                    view.l10n,  view.theme, purgeCenter};
        services.changeSource = [] { return std::make_unique<TestChangeSource>(); };
        battery = std::make_unique<BatteryMonitorController>(services, std::nullopt, true);
        battery->start();
    }

    UtilityShortcut::HotKeyFactory hotKeys()
    {
        // Goes through the shared registry rather than straight to the fake, so two controllers
        // asking for the same combination meet a conflict.
        return [this](int keyCode, int modifiers, std::function<void()> handler) {
            return registry.registerHotKey(keyCode, modifiers, std::move(handler));
        };
    }

    std::unique_ptr<KeepAwakeController> keepAwake(bool integrations = true)
    {
        // Uses the battery and provider of this moment. makeBattery destroys both, so call it
        // before making a controller here, not while one is in use.
        KeepAwakeController::Services services{toasts, view.l10n, view.theme, *battery, *provider};
        services.makeHotKey = hotKeys();
        services.hotKeyRegistry = &registry;
        services.now = [this] { return clock; };
        services.steadyNow = [this] { return steady.elapsed() + sleptMs; };
        // No logind here; the test reports waking itself.
        services.makeWakeWatch = [] { return std::unique_ptr<SleepWakeWatch>(); };
        return std::make_unique<KeepAwakeController>(view.store, std::make_unique<RecordingBackend>(backend),
                                                     integrations, services);
    }

    // A sampler that answers with the queued colours, one per opening.
    QList<std::optional<QColor>> samples;
    int samplerOpenings = 0;
    ColorPickerController::SamplerHandler pendingSample;
    QStringList copied;
    // What the display's root window says its colour profile is.
    QByteArray displayProfile;

    std::unique_ptr<ColorPickerController> colorPicker(bool registerHotKey = true)
    {
        ColorPickerController::Services services{toasts, view.l10n};
        // Only stores the handler and returns, so the sampler stays open until answerSample; a
        // second opening before that replaces the first handler.
        services.showSampler = [this](ColorPickerController::SamplerHandler handler) {
            ++samplerOpenings;
            pendingSample = std::move(handler);
        };
        services.copyText = [this](const QString& text) { copied << text; };
        services.makeHotKey = hotKeys();
        services.hotKeyRegistry = &registry;
        services.now = [this] { return clock; };
        services.displayProfile = [this] { return displayProfile; };
        return std::make_unique<ColorPickerController>(view.store, registerHotKey, services);
    }
    // The open sampler reports; the controller takes it up at once.
    void answerSample(std::optional<QColor> color)
    {
        // Moved out and emptied before the call, so a handler that opens the sampler again keeps
        // the new handler it stores. With no sampler open the function is empty, and calling it
        // throws std::bad_function_call.
        auto handler = std::move(pendingSample);
        pendingSample = {};
        handler(color);
    }

    // The scratchpad with its notes in the test's folder; copies are logged.
    QString notesPath = view.dir.filePath(QStringLiteral("Scratchpad/notes.txt"));
    QStringList scratchpadCopies;
    int menuBarDismissals = 0;

    std::unique_ptr<QuickScratchpadController> scratchpad(bool integrations = true)
    {
        QuickScratchpadController::Services services{view.l10n, view.theme, &purgeCenter};
        services.makeHotKey = hotKeys();
        services.hotKeyRegistry = &registry;
        services.dismissMenuBar = [this] { ++menuBarDismissals; };
        services.copyText = [this](const QString& text) { scratchpadCopies << text; };
        // A fixed time of its own: moving the clock field does not reach the scratchpad.
        services.now = [] { return QDateTime(QDate(2026, 12, 14), QTime(22, 5, 9)); };
        services.toasts = &toasts;
        return std::make_unique<QuickScratchpadController>(view.store, notesPath, integrations, services);
    }

    QString toastTitle() const { return toasts.view() ? toasts.view()->content().title : QString(); }
    QString toastSubtitle() const
    {
        return toasts.view() ? toasts.view()->content().subtitle.value_or(QString()) : QString();
    }
    // The id the fake desktop gave the grab of this combination, if any.
    std::optional<quint32> grabOf(const KeyCombo& combo) const
    {
        for (const auto& [id, grabbed] : keys->grabbed)
            if (grabbed == std::pair<quint32, quint32>(combo.keyCode, combo.modifiers))
                return id;
        return std::nullopt;
    }
    void press(const KeyCombo& combo)
    {
        // Without a grab nothing is pressed and nothing fails, so a test relying on the key checks
        // grabOf first.
        if (const auto id = grabOf(combo))
            keys->press(*id);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    static void settle()
    {
        // The second pass gives a turn to work queued while the first one ran.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};
