/*
 * Declares the page that shows the manager's displays and passes the user's actions back to it.
 * The build methods run once, in the constructor, and create the fixed widgets; the apply methods
 * run then and on later signals to bring those widgets up to date. The public accessors hand out
 * the inner widgets without giving up ownership, which stays with the Qt parent chain.
 */
#pragma once

#include "services/theme/ToolTheme.h"

#include <QList>
#include <QWidget>

class DisplayCardView;
class DisplayManager;
class DisplayShortcutSettingsView;
class LocalizationCenter;
class QLabel;
class QVBoxLayout;
class StudioButton;
class StudioCard;
class StudioSymbolView;

// The Displays page content: a banner while a resolution change waits to be
// kept, a banner with the manager's note, the turned-off displays, one card
// per display and the keyboard card. Keeps no state of its own; every control
// calls the shared manager.
class DisplaysToolView : public QWidget {
    Q_OBJECT
public:
    // The theme is copied in, while the manager and the localization centre must live longer than
    // the page.
    DisplaysToolView(DisplayManager& manager, LocalizationCenter& l10n, ToolTheme theme, QWidget* parent = nullptr);

    // The banners and cards below exist from construction on and are hidden when they have nothing
    // to show, so visibility tells whether one is in force, not the pointer.
    StudioCard* revertBanner() const { return revert_; }
    QLabel* revertTitle() const { return revertTitle_; }
    QLabel* revertCountdown() const { return revertCountdown_; }
    StudioButton* revertNowButton() const { return revertNow_; }
    StudioButton* keepButton() const { return keep_; }
    StudioCard* statusBanner() const { return status_; }
    QLabel* statusText() const { return statusText_; }
    StudioButton* dismissButton() const { return dismiss_; }
    StudioCard* turnedOffCard() const { return turnedOff_; }
    // One "Turn On Display" button per turned-off display, in list order.
    QList<StudioButton*> turnOnButtons() const;
    // Returns a copy of the list, but the cards in it can be retired at the next displaysChanged,
    // so do not hold on to them.
    QList<DisplayCardView*> cards() const { return cards_; }
    StudioCard* keyboardCard() const { return keyboard_; }
    DisplayShortcutSettingsView* shortcutSettings() const { return settings_; }
    QWidget* accessibilityRow() const { return accessibilityRow_; }
    StudioButton* grantButton() const { return grant_; }
    StudioButton* openSettingsButton() const { return openSettings_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildRevertBanner();
    void buildStatusBanner();
    void buildKeyboardCard();
    // Each apply method reads the current state afresh and takes no arguments, so calling one an
    // extra time does no harm.
    void applyRevert();
    void applyStatus();
    void applyTurnedOff();
    void applyDisplays();
    void applyAccessibility();
    void applyTexts();

    DisplayManager& manager_;
    LocalizationCenter& l10n_;
    ToolTheme theme_;
    // The widget pointers stay null until the build methods have run, and the apply methods use
    // them unchecked.
    QVBoxLayout* column_ = nullptr;
    StudioCard* revert_ = nullptr;
    StudioSymbolView* revertSymbol_ = nullptr;
    QLabel* revertTitle_ = nullptr;
    QLabel* revertCountdown_ = nullptr;
    StudioButton* revertNow_ = nullptr;
    StudioButton* keep_ = nullptr;
    StudioCard* status_ = nullptr;
    StudioSymbolView* statusSymbol_ = nullptr;
    QLabel* statusText_ = nullptr;
    StudioButton* dismiss_ = nullptr;
    StudioCard* turnedOff_ = nullptr;
    // Holds the turned-off rows as direct children; they are found by object name, not kept in a
    // list.
    QWidget* turnedOffRows_ = nullptr;
    QVBoxLayout* cardsColumn_ = nullptr;
    // In the manager's display order after applyDisplays, with one card per listed display.
    QList<DisplayCardView*> cards_;
    StudioCard* keyboard_ = nullptr;
    DisplayShortcutSettingsView* settings_ = nullptr;
    QWidget* accessibilityDivider_ = nullptr;
    QWidget* accessibilityRow_ = nullptr;
    StudioSymbolView* handSymbol_ = nullptr;
    QLabel* accessibilityTitle_ = nullptr;
    QLabel* accessibilityText_ = nullptr;
    StudioButton* grant_ = nullptr;
    StudioButton* openSettings_ = nullptr;
};
