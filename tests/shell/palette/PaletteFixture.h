#pragma once

#include "platform/SystemClipboard.h"
#include "tools/clipboard/ClipboardManager.h"
#include "tools/clipboard/NoWorkspace.h"
#include "navigation/AppLifecyclePreferences.h"
#include "navigation/AppNavigation.h"
#include "navigation/ToolRegistry.h"
#include "monitors/BatteryMonitorController.h"
#include "services/system/FakePowerSupplies.h"
#include "screenshot/capture/ScreenshotShortcutController.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "shell/palette/CommandPaletteModal.h"
#include "support/OwnRunningApps.h"
#include "support/ViewServices.h"
#include "tools/disk/store/FreeUpSpaceStore.h"
#include "tools/network/NetworkSpeedMonitorController.h"
#include "tools/utilities/ColorPickerController.h"
#include "tools/utilities/KeepAwakeController.h"
#include "tools/utilities/RecordingBackend.h"

#include <QStringList>
#include <QWidget>

#include <memory>

// A tool with a full description, for the palette's tool rows.
class PaletteTestTool : public ToolModule {
public:
    explicit PaletteTestTool(ToolManifest manifest) : manifest_(std::move(manifest)) {}
    const ToolManifest& manifest() const override { return manifest_; }
    std::unique_ptr<QWidget> makeMainView() const override { return std::make_unique<QWidget>(); }

private:
    ToolManifest manifest_;
};

// The palette over a Studio-sized window, with services of its own: three
// tools (screenshot, convert, free up space), English, dark.
class QuickScratchpadController;
class QRCodeController;
class BugReportManager;

struct PaletteFixture {
    ViewServices view;
    AppLifecyclePreferences lifecycle{view.store, LoginItem(view.dir.filePath(QStringLiteral("autostart")))};
    ToolRegistry registry;
    AppNavigation navigation{registry, lifecycle};
    ScreenshotShortcutController shortcuts{view.store};
    NetworkSpeedMonitorController networkMonitor{{view.store, view.l10n, view.theme, MemoryPurgeCenter::shared()}};
    OwnRunningApps runningApps{view};
    FreeUpSpaceStore freeUpSpace{{runningApps.toasts, MemoryPurgeCenter::shared(), navigation, view.l10n}};
    // No battery unless a test adds one to the tree before it makes batteryMonitor afresh.
    FakePowerSupplies powerSupplies;
    std::unique_ptr<BatteryDataProvider> batteryProvider;
    std::unique_ptr<BatteryMonitorController> batteryMonitor;
    void makeBatteryMonitor();
    // The quick utilities without hot keys; the sampler only counts its openings.
    RecordingBackend::Log keepAwakeBackend;
    std::unique_ptr<KeepAwakeController> keepAwake;
    std::unique_ptr<ColorPickerController> colorPicker;
    std::unique_ptr<QuickScratchpadController> scratchpad;
    std::unique_ptr<QRCodeController> qrCode;
    std::unique_ptr<BugReportManager> bugReporter;
    int samplerOpenings = 0;
    // A clipboard service of the test's own, on no real clipboard.
    EmptySystemClipboard clipboardSource;
    NoWorkspace clipboardWorkspace;
    ClipboardManager clipboard{{view.store, clipboardSource, clipboardWorkspace, nullptr,
                                view.dir.filePath(QStringLiteral("Clipboard"))}};
    // None: the shared drop shelf.
    ScreenDropShelfController* dropShelf = nullptr;
    QWidget host;
    std::unique_ptr<CommandPaletteModal> palette;
    // What happened, in order: "dismiss" for each close request.
    QStringList events;

    PaletteFixture();
    ~PaletteFixture();
    // A palette made afresh, as the shell does when the palette opens.
    void open();
    CommandPaletteServices services();

    QStringList ids(const QList<CommandPaletteItem>& items) const;
    QStringList shownIDs() const { return ids(palette->filteredItems()); }
    void type(const QString& text);
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void setQuery(const QString& query);
};
