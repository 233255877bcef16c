/*
 * Builds the tray panel's capture buttons, action tiles and quick switches as two-column grids and
 * routes each click to the service that owns the feature. A table in each constructor pairs titles
 * with the code to run, and a loop turns its rows into widgets. Actions that need the panel out of
 * the way go through dismissPopoverAndRun, so they run later and hold service pointers rather than
 * the widget that was clicked. Tool pages open in the main window instead. The record tile and the
 * switches mirror the state of their services, read once at construction and again when those
 * signal a change.
 */
#include "menubar/panel/MenuBarQuickActions.h"

#include "framework/ToolIDs.h"
#include "navigation/AppLifecyclePreferences.h"
#include "framework/PermissionProbe.h"
#include "menubar/MenuBarPanelConstants.h"
#include "recording/session/RecordingSessionStore.h"
#include "screenshot/capture/AllInOneCaptureHUDController.h"
#include "screenshot/capture/CaptureHistoryWindowController.h"
#include "capture/DesktopIconHider.h"
#include "screenshot/capture/ScreenshotShortcutController.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "tools/dropshelf/DropShelfSettings.h"
#include "tools/clipboard/ClipboardManager.h"
#include "tools/network/NetworkSpeedMonitorController.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioActionTile.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioSwitch.h"
#include "ui/pages/ElidedLabel.h"
#include "ui/permissions/PermissionRequests.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>

namespace {

// Passing the owner to the constructor installs the grid as its layout, so call this once per
// widget. Outer margins are zero, which leaves the space around each block to whoever places it.
QGridLayout* quickActionGrid(QWidget* owner)
{
    auto* grid = new QGridLayout(owner);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(menuBarGridSpacing);
    return grid;
}

// One switch of the quick toggles: its title and the switch on a faint rounded cell.
class QuickToggleCell : public QWidget {
public:
    // The scheme is fixed for the life of the cell, so a change of theme shows here only once the
    // cells are built anew.
    QuickToggleCell(ColorScheme scheme, QWidget* parent) : QWidget(parent), scheme_(scheme) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor primary = scheme_ == ColorScheme::dark ? QColor(Qt::white) : QColor(Qt::black);
        // A 5 % tint of white on dark or black on light keeps the cell faint against either
        // background.
        RoundedSurface::fill(painter, QRectF(rect()), 7, {withAlpha(primary, 0.05)});
    }

private:
    ColorScheme scheme_;
};

} // namespace

// ---- Capture strip ----

MenuBarCaptureEssentialsStrip::MenuBarCaptureEssentialsStrip(MenuBarModuleServices services,
                                                             MenuBarQuickActionCalls calls, ThemeManager& theme,
                                                             LocalizationCenter& l10n, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MenuBarCaptureEssentialsStrip"));
    using Action = ScreenshotShortcutController::Action;
    // The pointers are copied out of services so that each closure below carries just the one it
    // uses. Any of them may be null; the check happens when the action runs, and the button then
    // does nothing beyond closing the panel.
    ScreenshotShortcutController* shots = services.screenshots;
    AllInOneCaptureHUDController* allInOne = services.allInOne;
    CaptureHistoryWindowController* history = services.captureHistory;
    const struct {
        QString title;
        QString symbol;
        std::function<void()> action;
    } rows[] = {
        {l10n.localized(BRIMORA_TEXT("All-In-One")), QStringLiteral("1.circle"),
         [allInOne] {
             if (allInOne)
                 allInOne->toggle();
         }},
        {l10n.localized(BRIMORA_TEXT("Scroll")), QStringLiteral("arrow.up.and.down.text.horizontal"),
         [shots] {
             if (shots)
                 shots->perform(Action::scrollingCapture, true, CaptureTimerDelay::off);
         }},
        {l10n.localized(BRIMORA_TEXT("Pin Area")), QStringLiteral("pin.fill"),
         [shots] {
             if (shots)
                 shots->perform(Action::pinArea, false, CaptureTimerDelay::off);
         }},
        {l10n.localized(BRIMORA_TEXT("History")), QStringLiteral("clock.arrow.circlepath"),
         [history] {
             if (history)
                 history->show();
         }},
    };
    QGridLayout* grid = quickActionGrid(this);
    const StudioSecondaryButtonStyle style{false, ToolTheme::forKey(ToolThemeKey::screenshot).primary, true};
    // The bound repeats the number of rows in the table above; change both together.
    for (int i = 0; i < 4; ++i) {
        auto* button = new StudioButton(rows[i].title, style, theme, this);
        button->setSymbol(rows[i].symbol);
        button->setControlSize(StudioControlSize::small);
        // The closure copies both the dismiss call and the row's action, because the table and the
        // calls parameter are gone once the constructor returns.
        connect(button, &QAbstractButton::clicked, this,
                [run = calls.dismissPopoverAndRun, action = rows[i].action] { run(action); });
        // Fills row by row: index 2 lands in row 1, column 0, and index 3 in row 1, column 1.
        grid->addWidget(button, i / 2, i % 2);
        buttons_.append(button);
    }
}

// ---- Quick actions ----

MenuBarQuickActionsModule::MenuBarQuickActionsModule(MenuBarModuleServices services, MenuBarQuickActionCalls calls,
                                                     ThemeManager& theme, LocalizationCenter& l10n, QWidget* parent)
    : QWidget(parent), services_(services), calls_(std::move(calls)), l10n_(l10n)
{
    setObjectName(QStringLiteral("MenuBarQuickActionsModule"));
    using Action = ScreenshotShortcutController::Action;
    const QSize tile = menuBarQuickActionTileSize(theme.fontSize(), theme.fontScale());
    ScreenshotShortcutController* shots = services.screenshots;
    ClipboardManager* clipboard = services.clipboard;
    // Makes a click handler for one screenshot action. The outer closure uses the module for
    // calls_, which is fine while its tile can be clicked. The inner one runs after the panel has
    // closed, when the body may already be dropped, so it must not capture this.
    const auto capture = [this, shots](Action action) {
        return [this, shots, action] {
            calls_.dismissPopoverAndRun([shots, action] {
                if (shots)
                    shots->perform(action, true, CaptureTimerDelay::off);
            });
        };
    };
    // Makes a click handler that brings up the main window first and then selects the tool's page
    // in it. The ID is held by value, since the handler outlives this call.
    const auto page = [this](QString toolID) {
        return [this, toolID] {
            calls_.openMainAppWindow();
            calls_.openTool(toolID);
        };
    };
    // The record row has to stay first: recordTile() returns the first tile, and syncRecordTile()
    // rewrites whatever it finds there.
    const struct {
        QString title;
        QString symbol;
        ToolThemeKey theme;
        std::function<void()> action;
    } rows[] = {
        {l10n.localized(BRIMORA_TEXT("Record Screen")), QStringLiteral("record.circle"), ToolThemeKey::recordScreen,
         [this] { record(); }},
        {l10n.localized(BRIMORA_TEXT("Capture Area")), QStringLiteral("camera.viewfinder"), ToolThemeKey::screenshot,
         capture(Action::captureArea)},
        {l10n.localized(BRIMORA_TEXT("Capture Text")), QStringLiteral("text.viewfinder"), ToolThemeKey::screenshot,
         capture(Action::captureText)},
        {l10n.localized(BRIMORA_TEXT("Clipboard HUD")), QStringLiteral("clipboard"), ToolThemeKey::clipboardManager,
         [this, clipboard] {
             // The popup is looked up when the action runs, not at the click, and the closure
             // again holds the service alone.
             calls_.dismissPopoverAndRun([clipboard] {
                 if (clipboard)
                     clipboard->popup().togglePopup();
             });
         }},
        {l10n.localized(BRIMORA_TEXT("Video Studio")), QStringLiteral("film.stack"), ToolThemeKey::convertVideo,
         page(ToolID::convertVideo)},
        {l10n.localized(BRIMORA_TEXT("Remove Background")), QStringLiteral("person.crop.rectangle.badge.plus"),
         ToolThemeKey::removeBackground, page(ToolID::removeBackground)},
    };
    QGridLayout* grid = quickActionGrid(this);
    // Six must match the rows above; i / 2 and i % 2 spread them over three rows of two.
    for (int i = 0; i < 6; ++i) {
        auto* button = new StudioActionTile(rows[i].title, std::nullopt, rows[i].symbol,
                                            ToolTheme::forKey(rows[i].theme), false, tile.height(), theme, this);
        // All tiles share one size worked out from the theme's font size and scale at
        // construction, and the left alignment below keeps them from being centred in a wider
        // column.
        button->setFixedSize(tile);
        connect(button, &QAbstractButton::clicked, this, rows[i].action);
        grid->addWidget(button, i / 2, i % 2, Qt::AlignLeft);
        tiles_.append(button);
    }
    // Without a recording store the tile keeps its initial title and symbol, and record() returns
    // at once.
    if (RecordingSessionStore* recording = services_.recording) {
        connect(&recording->state(), &RecordingSessionState::phaseChanged, this,
                &MenuBarQuickActionsModule::syncRecordTile);
        // A recording may already be running when the panel is built, and phaseChanged reports
        // later changes only. This must come after the loop, since recordTile() needs a filled
        // list.
        syncRecordTile();
    }
}

// Needs a recording store; the constructor calls and connects it only when there is one. The
// titles are localized again at each phase change, which is why the module keeps l10n_.
void MenuBarQuickActionsModule::syncRecordTile()
{
    const bool active = services_.recording->state().isRecordingActive();
    StudioActionTile* tile = recordTile();
    tile->setTitle(active ? l10n_.localized(BRIMORA_TEXT("Stop Recording"))
                          : l10n_.localized(BRIMORA_TEXT("Record Screen")));
    tile->setSymbol(active ? QStringLiteral("stop.circle.fill") : QStringLiteral("record.circle"));
    tile->setActive(active);
}

// Decides by phase. A running recording is stopped directly, without closing the panel; any other
// busy state leads to the record page; only an idle session goes on to the permission probe.
void MenuBarQuickActionsModule::record()
{
    RecordingSessionStore* recording = services_.recording;
    if (!recording)
        return;
    using Phase = RecordingSessionStore::Phase;
    if (recording->state().phase() == Phase::recording) {
        recording->stopIfRecording();
        return;
    }
    // Passing false skips the probe: with a session already under way the answer could not lead to
    // a start, so the record page is shown straight away.
    if (recording->state().phase() != Phase::idle || recording->state().isHUDRecording()) {
        recordWithAccess(false);
        return;
    }
    // The probe may wait on the X server: it runs on a worker.
    thenWhileAlive(PermissionRequests::probe({Permission::screenRecording}), this,
                   [this](const PermissionStatuses& statuses) {
                       // Any status other than granted counts as not readable and ends at the
                       // record page.
                       recordWithAccess(statuses.value(Permission::screenRecording) == PermissionStatus::granted);
                   });
}

// Takes the last step for both paths out of record(), which has already ruled out a null store.
// False means either that access is not granted or that the session was busy.
void MenuBarQuickActionsModule::recordWithAccess(bool screenReadable)
{
    RecordingSessionStore* recording = services_.recording;
    // Read again: the phase may have moved while the probe ran.
    if (screenReadable && recording->state().phase() == RecordingSessionStore::Phase::idle
        && !recording->state().isHUDRecording()) {
        // The start is deferred until the panel is closed, so the closure takes the store's
        // pointer and not the module.
        calls_.dismissPopoverAndRun([recording] { recording->startIfIdle(); });
        return;
    }
    // Reached without access, or when a session began during the probe. For example, an idle click
    // whose probe returns granted still ends here if the phase has left idle meanwhile.
    calls_.openMainAppWindow();
    calls_.openTool(ToolID::recordScreen);
}

// ---- Quick toggles ----

MenuBarQuickTogglesModule::MenuBarQuickTogglesModule(MenuBarModuleServices services, ThemeManager& theme,
                                                     LocalizationCenter& l10n, QWidget* parent)
    : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("MenuBarQuickTogglesModule"));
    // The fallback is written to the member, not the parameter, so that the closures below and
    // sync() use the same settings object.
    if (!services_.shelfSettings)
        services_.shelfSettings = &DropShelfSettings::shared();
    // Unlike the shelf settings, these three have no fallback and are used unchecked here and in
    // sync(), so the module must be created only when all three are given.
    AppLifecyclePreferences* lifecycle = services.lifecycle;
    DropShelfSettings* shelf = services_.shelfSettings;
    NetworkSpeedMonitorController* network = services.networkMonitor;
    DesktopIconHider* hider = services.desktopHider;
    // The order of the rows is the order of values in sync(); moving one without the other would
    // make a switch show another's state.
    const struct {
        QString title;
        std::function<void(bool)> write;
    } rows[] = {
        // Linux has no dock: the taskbar entry is what the tray-only mode hides.
        {l10n.localized(BRIMORA_TEXT("Hide Taskbar Entry")), [lifecycle](bool on) { lifecycle->setHideDockIcon(on); }},
        {l10n.localized(BRIMORA_TEXT("Drop Shelf")), [shelf](bool on) { shelf->setScreenDropShelfEnabled(on); }},
        {l10n.localized(BRIMORA_TEXT("Network Speed")), [network](bool on) { network->setEnabled(on); }},
        // The hider itself ignores the value it already has.
        {l10n.localized(BRIMORA_TEXT("Hide Desktop Icons")), [hider](bool on) { hider->setManualHidden(on); }},
    };
    const ColorScheme scheme = theme.preferredColorScheme();
    const QFont font = studioFont(StudioTextStyle::subtitle, theme.fontScale());
    QGridLayout* grid = quickActionGrid(this);
    for (int i = 0; i < 4; ++i) {
        auto* cell = new QuickToggleCell(scheme, this);
        cell->setToolTip(rows[i].title);
        auto* title = new ElidedLabel(cell);
        title->setFont(font);
        title->setText(rows[i].title);
        title->setMinimumScaleFactor(0.88);
        auto* toggle = new StudioSwitch(accentPlaceholderColor(), theme, cell);
        toggle->setCheckable(true);
        toggle->setAccessibleName(rows[i].title);
        // Uses clicked rather than toggled: setChecked() in sync() emits toggled but not clicked,
        // so a refresh cannot write back to the owners. If an owner refuses a switch-on, its
        // getter still returns false and sync() puts the switch back to off.
        connect(toggle, &QAbstractButton::clicked, this, [this, write = rows[i].write](bool on) {
            write(on);
            // The owner may turn the change down: show what it holds.
            sync();
        });
        auto* row = new QHBoxLayout(cell);
        row->setContentsMargins(9, 6, 9, 6);
        row->setSpacing(6);
        // The stretch gives the title all spare width, while the switch keeps its own size at the
        // right edge.
        row->addWidget(title, 1);
        row->addSpacing(4);
        row->addWidget(toggle, 0, Qt::AlignVCenter);
        grid->addWidget(cell, i / 2, i % 2);
        switches_.append(toggle);
        titles_.append(title);
    }
    // These connections keep the switches right when a setting changes elsewhere while the panel
    // is showing.
    connect(lifecycle, &AppLifecyclePreferences::hideDockIconChanged, this, &MenuBarQuickTogglesModule::sync);
    connect(shelf, &DropShelfSettings::screenDropShelfEnabledChanged, this, &MenuBarQuickTogglesModule::sync);
    connect(network, &NetworkSpeedMonitorController::settingsChanged, this, &MenuBarQuickTogglesModule::sync);
    connect(network, &NetworkSpeedMonitorController::publishedChanged, this, &MenuBarQuickTogglesModule::sync);
    connect(hider, &DesktopIconHider::stateChanged, this, &MenuBarQuickTogglesModule::sync);
    // Gives the switches their first values; it has to follow the loop, as sync() indexes four
    // entries of switches_.
    sync();
}

// Reads all four values whichever owner signalled, so one slot serves every connection and
// repeated calls do no harm.
void MenuBarQuickTogglesModule::sync()
{
    const bool values[] = {services_.lifecycle->hideDockIcon(), services_.shelfSettings->screenDropShelfEnabled(),
                           services_.networkMonitor->isEnabled(), services_.desktopHider->state().manualHidden};
    for (int i = 0; i < 4; ++i)
        switches_[i]->setChecked(values[i]);
}
