/*
 * Builds the rows of the command palette, taking their texts, symbols, colours, key caps and
 * actions from the services at the time of the call. commandPaletteItems() turns each registered
 * module's manifest into a row through manifestItem(), then each entry of a static table through
 * fixedItem(). The table holds English texts and functions of the services instead of finished
 * values, so it can be built once while the rows still follow a new language, theme or shortcut on
 * the next call. The functions at the end pick names, key caps and the next language from their
 * arguments and keep no state.
 */
#include "shell/palette/CommandPaletteItems.h"

#include "framework/ToolIDs.h"
#include "navigation/AppLifecyclePreferences.h"
#include "navigation/AppNavigation.h"
#include "navigation/ToolRegistry.h"
#include "monitors/BatteryMonitorController.h"
#include "monitors/RunningAppsManager.h"
#include "screenshot/capture/CaptureHistoryWindowController.h"
#include "services/localization/TextFormat.h"
#include "services/theme/ThemeManager.h"
#include "tools/clipboard/ClipboardManager.h"
#include "tools/disk/store/FreeUpSpaceStore.h"
#include "tools/dropshelf/ScreenDropShelfController.h"
#include "tools/network/NetworkSpeedMonitorController.h"
#include "tools/utilities/ColorPickerController.h"
#include "tools/utilities/QuickScratchpadController.h"
#include "tools/utilities/QuickScratchpadView.h"
#include "tools/utilities/QRCodeController.h"
#include "support/bugreport/BugReportManager.h"
#include "tools/utilities/KeepAwakeController.h"
#include "ui/pages/StatusColors.h"

#include <QUuid>

namespace {

using Action = ScreenshotShortcutController::Action;
using Services = CommandPaletteServices;

// One fixed row. Later actions add their rows here, in the order they are listed.
struct FixedRow {
    // The table fills these fields by position, so a field added in the middle shifts the ones
    // after it in each entry. New optional fields belong at the end, with a default.
    QString id;
    QString title; // English; a "%@" in it takes titleArgument
    QString subtitle;
    QString searchKeywords;
    // A function and not a string because the appearance row's symbol depends on the current
    // setting. fixedItem() calls it unchecked, and calling an empty std::function throws, so a row
    // must set it.
    std::function<QString(const Services&)> symbol;
    // Called only when schemeTheme is empty. Rows that set schemeTheme still pass standardTheme
    // here, to fill the position.
    std::function<ToolTheme()> theme;
    // When set, it decides the key caps and the hint function below is not asked. It does not
    // start the capture; that is the work of run, so both must name the same action.
    std::optional<Action> captureShortcut;
    std::function<void(const Services&)> run;
    std::function<QString(const Services&)> titleArgument = {};
    // Rows in system colours follow the colour scheme; they set this instead of theme.
    std::function<ToolTheme(const Services&)> schemeTheme = {};
    // The keycaps of a shortcut other than a capture's.
    std::function<QStringList(const Services&)> hint = {};
};

// An empty optional gives an empty list, which a row shows as no key caps at all.
QStringList shortcutHint(const std::optional<KeyCombo>& shortcut)
{
    return shortcut ? shortcut->displayString() : QStringList{};
}

// Takes the colour functions themselves, not colours, because the table is built only once. A
// colour worked out there would stay with the scheme of that moment; this way the Keep Awake row
// asks orange and yellow again for the scheme in force each time the list is computed.
std::function<ToolTheme(const Services&)> systemPair(QColor (*primary)(ColorScheme), QColor (*secondary)(ColorScheme))
{
    return [primary, secondary](const Services& s) {
        const ColorScheme scheme = s.themeManager.preferredColorScheme();
        return StatusColors::toastTheme(primary(scheme), secondary(scheme));
    };
}

// Adapts a constant symbol name to the function type of FixedRow::symbol. The closure owns its
// copy of the string, so it stays valid for as long as the table does.
std::function<QString(const Services&)> fixedSymbol(const QString& symbol)
{
    return [symbol](const Services&) { return symbol; };
}

// These are passed to the table by name, without a call, so the theme is worked out in fixedItem()
// each time a row is made and not while the table is being built.
ToolTheme standardTheme() { return ToolTheme::accent(); }
ToolTheme screenshotTheme() { return ToolTheme::forKey(ToolThemeKey::screenshot); }
ToolTheme freeUpSpaceTheme() { return ToolTheme::forKey(ToolThemeKey::freeUpSpace); }

// Makes the run function of a capture row. The result of perform() is dropped on purpose, and the
// timer is off whichever action is run. showToast is on unless the caller says otherwise, as the
// pin row does with capture(Action::pinArea, false).
std::function<void(const Services&)> capture(Action action, bool showToast = true)
{
    // Returns at once; the capture goes on after the palette has closed.
    return [action, showToast](const Services& s) {
        (void)s.screenshotShortcuts.perform(action, showToast, CaptureTimerDelay::off);
    };
}

// The system setting leaves the switch and shares the final return with values outside the
// enumeration. With no default label, a compiler can still warn when a new enumerator is not
// handled.
QString appearanceSymbol(AppAppearance appearance)
{
    switch (appearance) {
    case AppAppearance::dark:
        return QStringLiteral("moon.stars.fill");
    case AppAppearance::light:
        return QStringLiteral("sun.max.fill");
    case AppAppearance::system:
        break;
    }
    return QStringLiteral("circle.lefthalf.filled");
}

// Built on the first call and kept until the program ends. Its closures capture only actions,
// flags, strings and function pointers, never a Services object, so the table can serve any
// services passed in later. Entries appear in the palette in the order written here.
const QList<FixedRow>& fixedRows()
{
    // An empty pair of braces skips an optional field to reach a later one. In the clipboard row
    // the first stands for titleArgument and the second for schemeTheme, so that the last function
    // lands in hint.
    static const QList<FixedRow> rows{
        {QStringLiteral("action.history"), BRIMORA_TEXT("Task History"),
         BRIMORA_TEXT("All processed files, exports, and background tasks."), QStringLiteral("Task History logs"),
         fixedSymbol(QStringLiteral("clock.arrow.circlepath")), standardTheme, std::nullopt,
         [](const Services& s) { s.navigation.setSelection(SidebarSelection::history()); }},
        {QStringLiteral("action.all-in-one-capture"), BRIMORA_TEXT("All-In-One Capture"),
         BRIMORA_TEXT("Open floating bar with Area, Prev Area, Timer, Pin & History"),
         QStringLiteral("All-In-One Capture Screenshot HUD Timer"), fixedSymbol(QStringLiteral("1.circle")),
         screenshotTheme, Action::allInOne, capture(Action::allInOne)},
        {QStringLiteral("action.capture-area"), BRIMORA_TEXT("Capture Area"),
         BRIMORA_TEXT("Capture a region and open Screenshot Studio"), QStringLiteral("Capture Area screenshot"),
         fixedSymbol(QStringLiteral("viewfinder")), screenshotTheme, Action::captureArea, capture(Action::captureArea)},
        {QStringLiteral("action.capture-prev-area"), BRIMORA_TEXT("Capture Previous Area"),
         BRIMORA_TEXT("Snap the exact region from your previous screenshot"),
         QStringLiteral("Capture Previous Area Repeat Screenshot"),
         fixedSymbol(QStringLiteral("arrow.counterclockwise.circle")), screenshotTheme, Action::capturePreviousArea,
         capture(Action::capturePreviousArea)},
        {QStringLiteral("action.scrolling-capture"), BRIMORA_TEXT("Scrolling Capture"),
         BRIMORA_TEXT("Capture tall webpages, chats, or documents by scrolling"),
         QStringLiteral("Scrolling Capture Long Webpage Chat Full Page Stitch"),
         fixedSymbol(QStringLiteral("arrow.up.and.down.text.horizontal")), screenshotTheme, Action::scrollingCapture,
         capture(Action::scrollingCapture)},
        {QStringLiteral("action.pin-area"), BRIMORA_TEXT("Pin Area to Screen"),
         BRIMORA_TEXT("Capture a region and float it always-on-top"),
         QStringLiteral("Pin Screenshot Floating Sticky Screen"), fixedSymbol(QStringLiteral("pin.fill")),
         screenshotTheme, Action::pinArea, capture(Action::pinArea, false)},
        {QStringLiteral("action.hide-desktop-icons"), BRIMORA_TEXT("Hide / Show Desktop Icons"),
         BRIMORA_TEXT("Instantly cover or reveal desktop icons without restarting the file manager"),
         QStringLiteral("Hide Show Desktop Icons Clean File Manager"), fixedSymbol(QStringLiteral("eye.slash")),
         screenshotTheme, Action::toggleDesktopIcons, capture(Action::toggleDesktopIcons)},
        {QStringLiteral("action.capture-history"), BRIMORA_TEXT("Capture History"),
         BRIMORA_TEXT("Browse, pin, copy, or edit recent screenshots"),
         QStringLiteral("Capture History Screenshots Library"), fixedSymbol(QStringLiteral("clock.arrow.circlepath")),
         screenshotTheme, std::nullopt, [](const Services&) { CaptureHistoryWindowController::shared().show(); }},
        {QStringLiteral("action.capture-text"), BRIMORA_TEXT("Capture Text"),
         BRIMORA_TEXT("Extract OCR text directly from screen to clipboard"), QStringLiteral("Capture Text OCR"),
         fixedSymbol(QStringLiteral("text.viewfinder")), screenshotTheme, Action::captureText,
         capture(Action::captureText)},
        {QStringLiteral("action.clipboard-hud"),
         BRIMORA_TEXT("Open Floating Popup"),
         BRIMORA_TEXT("Show quick clipboard history overlay"),
         QStringLiteral("Clipboard HUD Popup"),
         fixedSymbol(QStringLiteral("clipboard")),
         [] { return ToolTheme::forKey(ToolThemeKey::clipboardManager); },
         std::nullopt,
         [](const Services& s) { s.clipboardManager().popup().togglePopup(); },
         {},
         {},
         [](const Services& s) {
             // The manager may not be there yet, and listing the rows should not depend on it, so
             // a null pointer falls back to the default shortcut. Running the row goes through
             // clipboardManager() instead, because it needs the popup. A manager whose shortcut is
             // empty gives no key caps, not the default ones.
             const ClipboardManager* clipboard = s.clipboardManagerIfAny();
             return shortcutHint(clipboard ? clipboard->shortcuts().shortcut() : ClipboardShortcuts::defaultShortcut);
         }},
        {QStringLiteral("action.keep-awake"),
         BRIMORA_TEXT("Keep Computer Awake"),
         BRIMORA_TEXT("Prevents display and computer from sleeping until turned off or timer ends."),
         QStringLiteral("Keep Awake Caffeinate Chong ngu"),
         fixedSymbol(QStringLiteral("cup.and.saucer.fill")),
         standardTheme,
         std::nullopt,
         [](const Services& s) { s.keepAwakeController().toggle(true); },
         {},
         systemPair(&StatusColors::orange, &StatusColors::yellow),
         [](const Services& s) { return shortcutHint(s.keepAwakeController().shortcut()); }},
        {QStringLiteral("action.color-picker"),
         BRIMORA_TEXT("Pick Screen Color"),
         BRIMORA_TEXT("Samples any pixel on screen with a magnifier loupe and copies the color code."),
         QStringLiteral("Color Picker Eyedropper HEX RGB HSL Hut mau"),
         fixedSymbol(QStringLiteral("eyedropper.halffull")),
         standardTheme,
         std::nullopt,
         [](const Services& s) { s.colorPickerController().pickColor(); },
         {},
         systemPair(&StatusColors::pink, &StatusColors::purple),
         [](const Services& s) { return shortcutHint(s.colorPickerController().shortcut()); }},
        {QStringLiteral("action.quick-scratchpad"),
         BRIMORA_TEXT("Quick Scratchpad"),
         BRIMORA_TEXT("Lightweight floating notes with live per-line math calculator."),
         QStringLiteral("Scratchpad Notes Math Calculator Giay nhap Tinh nhanh"),
         fixedSymbol(QStringLiteral("note.text")),
         standardTheme,
         std::nullopt,
         [](const Services& s) { s.scratchpadController().togglePanel(); },
         {},
         systemPair(&StatusColors::teal, &QuickScratchpadView::cyan),
         [](const Services& s) { return shortcutHint(s.scratchpadController().shortcut()); }},
        {QStringLiteral("action.qr-code"),
         BRIMORA_TEXT("QR Code (Generate & Scan)"),
         BRIMORA_TEXT("Generate QR codes or scan from screen and clipboard."),
         QStringLiteral("QR Code Scan Generate Barcode Ma QR Quet"),
         fixedSymbol(QStringLiteral("qrcode")),
         standardTheme,
         std::nullopt,
         [](const Services& s) { s.qrCodeController().togglePanel(); },
         {},
         systemPair(&StatusColors::indigo, &StatusColors::blue)},
        {QStringLiteral("action.theme"), BRIMORA_TEXT("Toggle Appearance (%@)"),
         BRIMORA_TEXT("Cycle Studio Dark / Daylight / System"), QStringLiteral("Appearance Theme Dark Light"),
         [](const Services& s) { return appearanceSymbol(s.themeManager.appearance()); }, standardTheme, std::nullopt,
         [](const Services& s) { s.themeManager.cycleAppearance(); },
         [](const Services& s) { return s.l10n.localized(paletteAppearanceName(s.themeManager.appearance())); }},
        {QStringLiteral("action.text-size"), BRIMORA_TEXT("Cycle Text Size (%@)"),
         BRIMORA_TEXT("Adjust text size across the entire app"),
         QStringLiteral("Text Size Font Scale Small Medium Large Cỡ chữ"),
         fixedSymbol(QStringLiteral("textformat.size")), standardTheme, std::nullopt,
         [](const Services& s) { s.themeManager.cycleFontSize(); },
         [](const Services& s) { return s.l10n.localized(paletteFontSizeName(s.themeManager.fontSize())); }},
        {QStringLiteral("action.language"), BRIMORA_TEXT("Switch Language (English / Tiếng Việt)"),
         BRIMORA_TEXT("Toggle UI language immediately"), QStringLiteral("Language English Vietnamese"),
         fixedSymbol(QStringLiteral("globe")), standardTheme, std::nullopt,
         [](const Services& s) { s.l10n.setLanguage(nextPaletteLanguage(s.l10n.language())); }},
        {QStringLiteral("action.onboarding"), BRIMORA_TEXT("Open Setup & Permissions Guide"),
         BRIMORA_TEXT("Configure permissions, Launch at Login & Tray mode"),
         QStringLiteral("Onboarding Setup Permissions Guide"), fixedSymbol(QStringLiteral("sparkles")), standardTheme,
         std::nullopt,
         [](const Services& s) {
             // The guide starts afresh on a new presentation id, so the order matters.
             s.lifecycle.setOnboardingInitialStep(0);
             s.lifecycle.setOnboardingPresentationID(QUuid::createUuid());
             // Comes last, so that whatever reacts to the guide being shown already finds step 0
             // and the new id.
             s.lifecycle.setShowOnboarding(true);
         }},
        {QStringLiteral("action.drop-shelf-preview"), BRIMORA_TEXT("Preview Screen Drop Shelf"),
         BRIMORA_TEXT("Show the floating drag-and-drop shelf to check its position"),
         QStringLiteral("Drop Shelf Preview"), fixedSymbol(QStringLiteral("tray.and.arrow.down.fill")), standardTheme,
         std::nullopt, [](const Services& s) { s.dropShelfController().dragWatcher().showPreview(); }},
        {QStringLiteral("action.toggle-network-speed"), BRIMORA_TEXT("Tray Network Speed"),
         BRIMORA_TEXT("Show live upload & download speed in the Tray"),
         QStringLiteral("Network Speed Upload Download Bandwidth Menu Bar Monitor"),
         fixedSymbol(QStringLiteral("speedometer")), standardTheme, std::nullopt,
         [](const Services& s) { s.networkMonitor.setEnabled(!s.networkMonitor.isEnabled()); }},
        {QStringLiteral("action.quit-all-apps"), BRIMORA_TEXT("Quit All Running Apps"),
         BRIMORA_TEXT("Safely quit all running apps except desktop components, Brimora, and protected apps"),
         QStringLiteral("Quit All Apps Close Terminate Kill RAM Memory"),
         fixedSymbol(QStringLiteral("power.circle.fill")), freeUpSpaceTheme, std::nullopt,
         [](const Services& s) { (void)s.runningApps.bulkQuit(RunningAppsManager::BulkQuitMode::all, false, true); }},
        {QStringLiteral("action.quit-other-apps"), BRIMORA_TEXT("Quit Other Running Apps"),
         BRIMORA_TEXT("Quit background and inactive apps while keeping your active app open"),
         QStringLiteral("Quit Others Background Apps Free RAM Memory"),
         fixedSymbol(QStringLiteral("rectangle.stack.badge.minus")), freeUpSpaceTheme, std::nullopt,
         [](const Services& s) {
             (void)s.runningApps.bulkQuit(RunningAppsManager::BulkQuitMode::others, false, true);
         }},
        {QStringLiteral("action.open-running-apps"), BRIMORA_TEXT("Running Apps & RAM"),
         BRIMORA_TEXT("Inspect per-app memory usage, protect apps, or force quit frozen apps"),
         QStringLiteral("Running Apps RAM Memory Monitor Force Quit"), fixedSymbol(QStringLiteral("memorychip.fill")),
         freeUpSpaceTheme, std::nullopt,
         [](const Services& s) {
             // The tab is set before the tool is opened, so the store already points at the
             // running apps when navigation gets there.
             s.freeUpSpaceStore().setTab(FreeUpSpaceStore::Tab::runningApps);
             s.navigation.openTool(ToolID::freeUpSpace, {}, QStringLiteral("Running Apps & RAM"));
         }},
        {QStringLiteral("action.battery-status"),
         BRIMORA_TEXT("Check Battery Health & Power"),
         BRIMORA_TEXT("View live battery percentage, health, cycles, wattage & temperature"),
         QStringLiteral("Battery Health Power Watts Temperature Cycles Pin"),
         fixedSymbol(QStringLiteral("battery.100percent.bolt")),
         standardTheme,
         std::nullopt,
         [](const Services& s) { s.batteryMonitor.showStatusToast(); },
         {},
         systemPair(&StatusColors::green, &StatusColors::teal)},
        {QStringLiteral("action.bug-report"), BRIMORA_TEXT("Report a Beta Bug"),
         BRIMORA_TEXT("Submit a Beta bug report with automatic system context & optional screenshots"),
         QStringLiteral("Bug Report Beta Feedback Issue Bao loi"), fixedSymbol(QStringLiteral("ladybug.fill")),
         [] { return ToolTheme::bugReport(); }, std::nullopt,
         [](const Services& s) { s.bugReportManager().openReporter(); }},
    };
    return rows;
}

// Turns a table entry into a finished row by calling its functions with the given services.
// Nothing is remembered between calls: after the appearance changes, the next call gives the theme
// row a new title and symbol from the same entry.
CommandPaletteItem fixedItem(const FixedRow& row, const Services& services)
{
    CommandPaletteItem item;
    item.id = row.id;
    // The English template is looked up first and filled in afterwards. Done the other way round,
    // the lookup would be given "Toggle Appearance (Studio Dark)", while the table's text is
    // "Toggle Appearance (%@)". The argument is localized separately, inside the row's
    // titleArgument function.
    const QString title = services.l10n.localized(row.title);
    item.title = row.titleArgument ? formatText(title, {row.titleArgument(services)}) : title;
    item.subtitle = services.l10n.localized(row.subtitle);
    item.searchKeywords = row.searchKeywords;
    item.symbol = row.symbol(services);
    // The scheme-dependent theme wins when both are set, and the other function is then not
    // called.
    item.theme = row.schemeTheme ? row.schemeTheme(services) : row.theme();
    // A capture's key caps come from the stored capture shortcuts, others from the row's own
    // function. A row with neither, such as Task History, keeps the empty hint.
    if (row.captureShortcut)
        item.hint = captureShortcutHint(services.screenshotShortcuts.shortcuts(), *row.captureShortcut);
    else if (row.hint)
        item.hint = row.hint(services);
    // The closure copies both the services object and the row's function, because the item
    // outlives this call and the reference passed in may not.
    item.run = [services, run = row.run] { run(services); };
    return item;
}

} // namespace

// The row refers to nothing in the manifest once it is made: texts and id are copied, so the
// manifest need only live for the duration of the call.
CommandPaletteItem manifestItem(const ToolManifest& manifest, const CommandPaletteServices& services)
{
    CommandPaletteItem item;
    item.id = manifest.id;
    item.title = services.l10n.localized(manifest.title);
    item.subtitle = services.l10n.localized(manifest.summary);
    // Uses the manifest's own texts, not the localized ones above, so English words find a tool in
    // any interface language. A title "Resize", a summary "Change size" and the keywords "scale"
    // and "crop" become "Resize Change size scale crop".
    item.searchKeywords = (QStringList{manifest.title, manifest.summary} + manifest.keywords).join(QLatin1Char(' '));
    item.symbol = manifest.symbol;
    item.theme = ToolTheme::forKey(manifest.themeKey);
    item.hint = {QStringLiteral("↩")};
    // Navigation is captured by reference and must outlive the item. The id is a copy, so the
    // closure does not depend on the manifest.
    item.run = [&navigation = services.navigation, id = manifest.id] { navigation.consumeInitialFiles(id); };
    return item;
}

// Computes the whole list anew on each call and keeps no copy, so callers must ask again after a
// change of language, theme or shortcut. With no registered modules the result is just the fixed
// rows.
QList<CommandPaletteItem> commandPaletteItems(const CommandPaletteServices& services)
{
    QList<CommandPaletteItem> items;
    // The pointers are used without a check, so the registry must not hold a null module.
    for (const auto& module : services.registry.modules())
        items.append(manifestItem(module->manifest(), services));
    for (const FixedRow& row : fixedRows())
        items.append(fixedItem(row, services));
    return items;
}

// Tells apart three cases that look alike from outside. If captureArea is missing from the hash,
// its default combination is shown; if it is present with an empty optional, the list is empty; if
// it holds a combination, that one is shown.
QStringList captureShortcutHint(const QHash<Action, std::optional<KeyCombo>>& shortcuts, Action action)
{
    // A search and not value(), which would return an empty optional for a missing key and so make
    // "never set" look like "removed".
    const auto entry = shortcuts.constFind(action);
    if (entry == shortcuts.cend())
        return ScreenshotShortcutController::defaultCombo(action).displayString();
    return entry->has_value() ? (*entry)->displayString() : QStringList{};
}

// Returns the untranslated text, since the appearance row passes it to localized() itself. The
// system setting and values outside the enumeration end at the last return.
QString paletteAppearanceName(AppAppearance appearance)
{
    switch (appearance) {
    case AppAppearance::dark:
        return BRIMORA_TEXT("Studio Dark");
    case AppAppearance::light:
        return BRIMORA_TEXT("Daylight");
    case AppAppearance::system:
        break;
    }
    return BRIMORA_TEXT("System");
}

// Works like paletteAppearanceName(): the result is a text still to be looked up, and large shares
// the last return with values outside the enumeration.
QString paletteFontSizeName(AppFontSize size)
{
    switch (size) {
    case AppFontSize::small:
        return BRIMORA_TEXT("Small");
    case AppFontSize::medium:
        return BRIMORA_TEXT("Medium");
    case AppFontSize::large:
        break;
    }
    return BRIMORA_TEXT("Large");
}

AppLanguage nextPaletteLanguage(AppLanguage language)
{
    // Repeated runs from system give vietnamese, english, vietnamese and so on, so this row does
    // not lead back to system.
    return language == AppLanguage::vietnamese ? AppLanguage::english : AppLanguage::vietnamese;
}
