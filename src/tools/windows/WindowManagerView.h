/*
 * Declares a page widget that keeps pointers to its own controls, so that it can refresh them in
 * place instead of building them again. The public accessors hand out those child widgets, and the
 * private apply methods each bring one group of them up to date from the manager. The widgets
 * belong to the page through Qt's parent chain, so a pointer taken from an accessor is valid only
 * as long as the page is.
 */
#pragma once

#include "services/theme/ToolTheme.h"
#include "tools/windows/WindowAction.h"

#include <QList>
#include <QWidget>

class EasyMovePresetChips;
class LineLimitedLabel;
class LocalizationCenter;
class QLabel;
class RememberedPositionsCard;
class StudioButton;
class StudioCard;
class StudioSwitch;
class WindowActionTile;
class WindowManager;

// The window manager's page content: the global shortcuts, drag-to-edge snap
// and easy move cards, the remembered positions, a banner while some shortcut
// could not be registered, and the sixteen action tiles in two columns.
// Keeps no state; every control is the manager's.
class WindowManagerView : public QWidget {
    Q_OBJECT
public:
    // The manager and the localization centre are kept by reference, so both must outlive the
    // page.
    WindowManagerView(WindowManager& manager, LocalizationCenter& l10n, ToolTheme theme, QWidget* parent = nullptr);

    // Serves as divisor and remainder when the tiles are placed, so it must stay above zero.
    static constexpr int gridColumns = 2;

    LineLimitedLabel* headerLine() const { return headerLine_; }
    StudioButton* restoreDefaultsButton() const { return restoreDefaults_; }
    StudioSwitch* shortcutsSwitch() const { return shortcutsSwitch_; }
    StudioSwitch* dragSnapSwitch() const { return dragSnapSwitch_; }
    StudioSwitch* easyMoveSwitch() const { return easyMoveSwitch_; }
    LineLimitedLabel* easyMoveHint() const { return easyMoveHint_; }
    QWidget* easyMoveOptions() const { return easyMoveOptions_; }
    EasyMovePresetChips* presetChips() const { return chips_; }
    RememberedPositionsCard* rememberedCard() const { return remembered_; }
    StudioCard* conflictBanner() const { return banner_; }
    QLabel* conflictText() const { return bannerText_; }
    // The action's integer value is the list index. QList::value returns a null pointer for an
    // index outside the list instead of asserting.
    WindowActionTile* tile(WindowAction action) const { return tiles_.value(int(action)); }
    const QList<WindowActionTile*>& tiles() const { return tiles_; }

private:
    // Writes the preferences into the three switches with their signals blocked, and shows the
    // easy move options to match.
    void applySwitches();
    void applyShortcuts();
    void applyConflicts();
    // Also renews the conflict text, but never the banner's visibility.
    void applyTexts();

    WindowManager& manager_;
    LocalizationCenter& l10n_;
    ToolTheme theme_;
    // The null defaults last only until the constructor body has assigned the widgets; the apply
    // methods rely on that.
    QLabel* shortcutsTitle_ = nullptr;
    LineLimitedLabel* headerLine_ = nullptr;
    StudioButton* restoreDefaults_ = nullptr;
    StudioSwitch* shortcutsSwitch_ = nullptr;
    QLabel* snapTitle_ = nullptr;
    LineLimitedLabel* snapText_ = nullptr;
    StudioSwitch* dragSnapSwitch_ = nullptr;
    QLabel* easyMoveTitle_ = nullptr;
    LineLimitedLabel* easyMoveHint_ = nullptr;
    StudioSwitch* easyMoveSwitch_ = nullptr;
    QWidget* easyMoveOptions_ = nullptr;
    QLabel* modifierHeading_ = nullptr;
    EasyMovePresetChips* chips_ = nullptr;
    RememberedPositionsCard* remembered_ = nullptr;
    StudioCard* banner_ = nullptr;
    QLabel* bannerText_ = nullptr;
    // Filled once in the constructor, in the order of WindowActions::allCases(), which tile()
    // depends on.
    QList<WindowActionTile*> tiles_;
};
