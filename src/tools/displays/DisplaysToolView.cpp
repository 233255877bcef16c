/*
 * Builds the Displays page once and then keeps it in step with the manager. The constructor
 * creates the cards and banners, connects the signals of the manager and its parts, and runs the
 * apply methods for a first fill. From then on control goes round in a circle: a button calls the
 * manager, the manager signals a change, and the matching apply method reads the manager's state
 * again and updates the widgets. Banners are shown or hidden, turned-off rows are rebuilt, and
 * display cards are reused by display id.
 */
#include "tools/displays/DisplaysToolView.h"

#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "tools/displays/DisplayCardView.h"
#include "tools/displays/DisplayManager.h"
#include "tools/displays/DisplayShortcutSettingsView.h"
#include "tools/displays/DisplayViewParts.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/pages/StatusColors.h"
#include "ui/permissions/PermissionRequests.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

using namespace DisplayViewParts;

namespace {

// Serves while the page is being constructed and takes the scheme from the theme manager;
// applyTexts later sets the accents from the widget's own scheme.
QColor orangeAccent() { return StatusColors::orange(ThemeManager::shared().preferredColorScheme()); }

// Hands back the same button so that creation and sizing fit in one expression.
StudioButton* smallButton(StudioButton* button)
{
    button->setControlSize(StudioControlSize::small);
    return button;
}

} // namespace

// The manager and the localization centre are kept as references and must outlive the page. The
// order of the build calls is the order of the cards from top to bottom.
DisplaysToolView::DisplaysToolView(DisplayManager& manager, LocalizationCenter& l10n, ToolTheme theme, QWidget* parent)
    : QWidget(parent), manager_(manager), l10n_(l10n), theme_(std::move(theme))
{
    setObjectName(QStringLiteral("DisplaysToolView"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);

    buildRevertBanner();
    buildStatusBanner();

    // The title is empty here because applyTexts sets it in the current language.
    turnedOff_ = new StudioCard(QString(), QStringLiteral("display.trianglebadge.exclamationmark"), orangeAccent(), 12, this);
    turnedOff_->setObjectName(QStringLiteral("DisplaysToolView.turnedOff"));
    // The rows sit in a widget of their own, so applyTurnedOff can look through its direct
    // children without touching the rest of the card.
    turnedOffRows_ = new QWidget(turnedOff_);
    auto* rows = new QVBoxLayout(turnedOffRows_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    turnedOff_->contentLayout()->addWidget(turnedOffRows_);
    column_->addWidget(turnedOff_);

    // A nested layout holds the place of the display cards between the turned-off card and the
    // keyboard card, however many cards come and go.
    cardsColumn_ = new QVBoxLayout;
    cardsColumn_->setSpacing(12);
    column_->addLayout(cardsColumn_);

    buildKeyboardCard();
    // The stretch takes up spare height, so a short page stays at the top.
    column_->addStretch(1);

    // Signals are connected before the first fill and name this page as the receiver, so Qt cuts
    // them when the page is destroyed.
    connect(&manager_.resolutionRevert(), &DisplayResolutionRevert::pendingRevertChanged, this, &DisplaysToolView::applyRevert);
    connect(&manager_, &DisplayManager::statusNoteChanged, this, &DisplaysToolView::applyStatus);
    connect(&manager_.softDisabledStore(), &SoftDisabledDisplayStore::softDisabledDisplaysChanged, this, &DisplaysToolView::applyTurnedOff);
    connect(&manager_, &DisplayManager::displaysChanged, this, &DisplaysToolView::applyDisplays);
    connect(&manager_, &DisplayManager::mediaKeysEnabledChanged, this, &DisplaysToolView::applyAccessibility);
    connect(&manager_.accessibility(), &DisplayAccessibility::accessibilityGrantedChanged, this, &DisplaysToolView::applyAccessibility);
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &DisplaysToolView::applyTexts);
    connect(&ThemeManager::shared(), &ThemeManager::themeChanged, this, &DisplaysToolView::applyTexts);
    // The revert banner, the status banner and the turned-off rows are not filled here one by one,
    // since applyTexts runs their apply methods itself. It must come after all the build methods
    // because it uses the widgets they create.
    applyDisplays();
    applyAccessibility();
    applyTexts();
}

// Creates the banner with empty texts. applyTexts sets fonts, colours and button captions, and
// applyRevert sets the question and the countdown and decides whether the banner shows.
void DisplaysToolView::buildRevertBanner()
{
    revert_ = new StudioCard(std::nullopt, std::nullopt, orangeAccent(), 12, this);
    revert_->setObjectName(QStringLiteral("DisplaysToolView.revert"));
    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    revertSymbol_ = new StudioSymbolView(QStringLiteral("clock.badge.exclamationmark.fill"), 20, revert_);
    line->addWidget(revertSymbol_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    revertTitle_ = label(revert_);
    texts->addWidget(revertTitle_);
    revertCountdown_ = label(revert_);
    texts->addWidget(revertCountdown_);
    line->addLayout(texts, 1);
    line->addSpacing(8);
    revertNow_ = smallButton(
        new StudioButton(QString(), StudioSecondaryButtonStyle{false, ToolTheme::accent().primary, false}, revert_));
    // The handler only tells the manager's revert object; the banner changes when
    // pendingRevertChanged arrives.
    connect(revertNow_, &QAbstractButton::clicked, this, [this] { manager_.resolutionRevert().revertPendingResolution(); });
    line->addWidget(revertNow_);
    keep_ = smallButton(new StudioButton(QString(), StudioPrimaryButtonStyle{theme_, false}, revert_));
    connect(keep_, &QAbstractButton::clicked, this, [this] { manager_.resolutionRevert().keepPendingResolution(); });
    line->addWidget(keep_);
    revert_->contentLayout()->addLayout(line);
    column_->addWidget(revert_);
}

void DisplaysToolView::buildStatusBanner()
{
    status_ = new StudioCard(std::nullopt, std::nullopt, orangeAccent(), 11, this);
    status_->setObjectName(QStringLiteral("DisplaysToolView.status"));
    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    statusSymbol_ = new StudioSymbolView(QStringLiteral("info.circle.fill"), 14, status_);
    line->addWidget(statusSymbol_);
    statusText_ = label(status_);
    // Notes vary in length, so the text wraps and takes the free width beside the button.
    statusText_->setWordWrap(true);
    line->addWidget(statusText_, 1);
    dismiss_ = smallButton(
        new StudioButton(QString(), StudioSecondaryButtonStyle{false, ToolTheme::accent().primary, false}, status_));
    // Dismissing clears the note in the manager rather than hiding the card, so the banner cannot
    // come back on the next applyStatus with a note already dismissed.
    connect(dismiss_, &QAbstractButton::clicked, this, [this] { manager_.clearStatusNote(); });
    line->addWidget(dismiss_);
    status_->contentLayout()->addLayout(line);
    column_->addWidget(status_);
}

// Puts the shortcut settings and, below a divider, the accessibility notice into one card. The
// settings view gets the manager and the localization centre directly; this page only manages the
// notice.
void DisplaysToolView::buildKeyboardCard()
{
    keyboard_ = new StudioCard(QString(), QStringLiteral("keyboard.fill"), theme_.primary, 14, this);
    keyboard_->setObjectName(QStringLiteral("DisplaysToolView.keyboard"));
    keyboard_->contentLayout()->setSpacing(12);
    settings_ = new DisplayShortcutSettingsView(manager_, l10n_, keyboard_);
    keyboard_->contentLayout()->addWidget(settings_);
    // The divider is kept as a member because it has to vanish together with the notice, or a line
    // would be left at the foot of the card.
    accessibilityDivider_ = divider(keyboard_);
    keyboard_->contentLayout()->addWidget(accessibilityDivider_);

    accessibilityRow_ = new QWidget(keyboard_);
    auto* line = new QHBoxLayout(accessibilityRow_);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    handSymbol_ = new StudioSymbolView(QStringLiteral("hand.raised.fill"), 14, accessibilityRow_);
    line->addWidget(handSymbol_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    accessibilityTitle_ = label(accessibilityRow_);
    accessibilityTitle_->setWordWrap(true);
    texts->addWidget(accessibilityTitle_);
    accessibilityText_ = label(accessibilityRow_);
    accessibilityText_->setWordWrap(true);
    texts->addWidget(accessibilityText_);
    line->addLayout(texts, 1);
    line->addSpacing(8);
    grant_ = smallButton(new StudioButton(QString(), StudioSecondaryButtonStyle{true, orangeAccent(), false},
                                          accessibilityRow_));
    // The button asks for access through the manager. The notice goes away only when
    // applyAccessibility finds that access is granted.
    connect(grant_, &QAbstractButton::clicked, this, [this] { manager_.accessibility().requestAccessibilityAccess(); });
    line->addWidget(grant_);
    openSettings_ = smallButton(new StudioButton(
        QString(), StudioSecondaryButtonStyle{false, ToolTheme::accent().primary, false}, accessibilityRow_));
    connect(openSettings_, &QAbstractButton::clicked, this,
            [this] { PermissionRequests::openSystemSettings(Permission::accessibility, this); });
    line->addWidget(openSettings_);
    keyboard_->contentLayout()->addWidget(accessibilityRow_);
    column_->addWidget(keyboard_);
}

// Runs when the page comes into view, which can happen many times in its life. The manager is
// started first, in case nothing has done so yet, and then asked to look at the displays again, so
// the cards do not rest on an older reading.
void DisplaysToolView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    manager_.start();
    manager_.refresh(false);
}

QList<StudioButton*> DisplaysToolView::turnOnButtons() const
{
    // Reads the rows from the widget tree. Live rows are direct children with this object name,
    // and Qt lists children in the order they were added, which is the record order. Retired rows
    // have lost the name and are left out even before they are deleted.
    QList<StudioButton*> buttons;
    for (QWidget* row : turnedOffRows_->findChildren<QWidget*>(QStringLiteral("DisplaysToolView.turnedOffRow"),
                                                                 Qt::FindDirectChildrenOnly))
        buttons.append(row->findChild<StudioButton*>());
    return buttons;
}

// Runs when a pending change appears, is updated or ends, and again from applyTexts after a
// language or theme change.
void DisplaysToolView::applyRevert()
{
    const auto& pending = manager_.resolutionRevert().pendingRevert();
    revert_->setVisible(pending.has_value());
    if (!pending)
        return;
    // The two %@ marks are filled in order: the label "1920 × 1080" and the name "Desk" give "Keep
    // 1920 × 1080 for Desk?".
    revertTitle_->setText(formatText(l10n_.localized(QStringLiteral("Keep %@ for %@?")),
                                     {pending->targetLabel, pending->displayName}));
    // The text is chosen by count, so one remaining second and several can read differently in
    // each language.
    revertCountdown_->setText(countText(l10n_, BRIMORA_TEXT("Reverting to previous resolution in %n second(s)…"),
                                        qint64(pending->secondsRemaining)));
}

void DisplaysToolView::applyStatus()
{
    const auto& note = manager_.statusNote();
    // No note hides the card and empties the text, so an old note is not left behind in the hidden
    // label.
    status_->setVisible(note.has_value());
    statusText_->setText(note.value_or(QString()));
}

// Rebuilds the whole list of rows. With two records of which one is turned on again, both old rows
// are retired and one new row is made.
void DisplaysToolView::applyTurnedOff()
{
    const auto& records = manager_.softDisabledStore().softDisabledDisplays();
    turnedOff_->setVisible(!records.empty());
    // Rows carry no state of their own; they are made again from the list.
    for (QWidget* old : turnedOffRows_->findChildren<QWidget*>(QStringLiteral("DisplaysToolView.turnedOffRow"),
                                                               Qt::FindDirectChildrenOnly)) {
        // The row leaves the layout at once, so the new rows do not share space with it while it
        // waits to be deleted.
        turnedOffRows_->layout()->removeWidget(old);
        // The button just clicked may sit in this very row, so the row must survive until its
        // click handler has returned.
        retire(old);
    }
    const QColor secondaryColor = secondary(*this);
    for (const SoftDisabledDisplayRecord& record : records) {
        auto* row = new QWidget(turnedOffRows_);
        // This name marks the row as live for turnOnButtons and for the next rebuild; all three
        // places must use the same string.
        row->setObjectName(QStringLiteral("DisplaysToolView.turnedOffRow"));
        row->setAccessibleName(record.name);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        auto* symbol = new StudioSymbolView(QStringLiteral("display"), 16, row);
        symbol->setColor(secondaryColor);
        line->addWidget(symbol);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        QLabel* name = label(row);
        name->setFont(customFont(13.5, QFont::DemiBold));
        name->setText(record.name);
        texts->addWidget(name);
        QLabel* off = label(row);
        off->setFont(customFont(11.5, QFont::Normal));
        setTextColor(off, orange(*this));
        off->setText(l10n_.localized(QStringLiteral("Turned Off")));
        texts->addWidget(off);
        line->addLayout(texts, 1);
        auto* turnOn = smallButton(new StudioButton(l10n_.localized(QStringLiteral("Turn On Display")),
                                                    StudioPrimaryButtonStyle{theme_, false}, row));
        // The id is copied into the handler because the record belongs to the store's list, which
        // can change before the click.
        connect(turnOn, &QAbstractButton::clicked, this, [this, id = record.id] { manager_.turnOnDisplay(id); });
        line->addWidget(turnOn);
        turnedOffRows_->layout()->addWidget(row);
    }
}

// Matches cards to displays by id, so a display that stays keeps its card and whatever the user is
// doing in it. With cards A and B and displays B and C, B is updated, C gets a new card, and A is
// retired.
void DisplaysToolView::applyDisplays()
{
    const auto& displays = manager_.displays();
    QList<DisplayCardView*> ordered;
    for (const ManagedDisplay& display : displays) {
        // The built-in screen cannot be turned off from its card, nor can the last display. A
        // laptop panel with one monitor gives true for the monitor only; a monitor on its own
        // gives false.
        const bool canSoftDisable = !display.isBuiltIn && displays.size() > 1;
        auto found = std::find_if(cards_.begin(), cards_.end(),
                                  [&](DisplayCardView* card) { return card->display().id == display.id; });
        if (found != cards_.end()) {
            (*found)->setDisplay(display, canSoftDisable);
            // The pointer is copied before the erase below, which makes the iterator invalid.
            ordered.append(*found);
            // Taking matched cards out leaves in cards_ just those whose display is no longer
            // listed; the loop below depends on that.
            cards_.erase(found);
        } else {
            // A new card is not placed in the layout yet; the last loop does that for new and kept
            // cards alike.
            ordered.append(new DisplayCardView(display, canSoftDisable, theme_, manager_, l10n_, this));
        }
    }
    // Cards of displays that left go with them.
    for (DisplayCardView* gone : std::as_const(cards_)) {
        // A card can go while one of its own buttons is being handled, so it is retired rather
        // than deleted on the spot.
        cardsColumn_->removeWidget(gone);
        retire(gone);
    }
    // From here cards_ follows the manager's order again, and cards() no longer returns the
    // retired ones.
    cards_ = ordered;
    // The cards are first taken out and then added again in list order, since adding alone would
    // put a new display last even when it is listed first. For a card that was never in the layout
    // the removal does nothing.
    for (DisplayCardView* card : std::as_const(cards_))
        cardsColumn_->removeWidget(card);
    for (DisplayCardView* card : std::as_const(cards_))
        cardsColumn_->addWidget(card);
}

void DisplaysToolView::applyAccessibility()
{
    // The notice matters only while the media keys are wanted but access is missing. With the keys
    // switched off it stays hidden even without access.
    const bool shown = manager_.mediaKeysEnabled() && !manager_.accessibility().isAccessibilityGranted();
    accessibilityDivider_->setVisible(shown);
    accessibilityRow_->setVisible(shown);
}

// Applies language, fonts and colours to the fixed widgets and reruns the apply methods whose
// texts depend on them. It serves the first fill, a language change and a theme change alike, so
// anything set here must be fit to be set again.
void DisplaysToolView::applyTexts()
{
    const QColor orangeColor = orange(*this);
    const QColor secondaryColor = secondary(*this);
    for (StudioCard* banner : {revert_, status_, turnedOff_})
        banner->setAccent(orangeColor);
    // The symbol grows with the user's font scale, as the title beside it does.
    revertSymbol_->setSide(studioFontSize(20, ThemeManager::shared().fontScale()));
    revertSymbol_->setColor(orangeColor);
    revertTitle_->setFont(customFont(14, QFont::DemiBold));
    revertCountdown_->setFont(customFont(12, QFont::Normal));
    setTextColor(revertCountdown_, secondaryColor);
    revertNow_->setText(l10n_.localized(QStringLiteral("Revert Now")));
    keep_->setText(l10n_.localized(QStringLiteral("Keep")));
    // The question and countdown are put together from translated text, so a new language needs
    // them built again.
    applyRevert();

    statusSymbol_->setColor(orangeColor);
    statusText_->setFont(customFont(13, QFont::Normal));
    dismiss_->setText(l10n_.localized(QStringLiteral("Dismiss")));
    applyStatus();

    turnedOff_->setTitle(l10n_.localized(QStringLiteral("Turned Off Displays")));
    // Reads back the title set on the line above; the value is dereferenced, so the title has to
    // be set first.
    turnedOff_->setAccessibleName(*turnedOff_->title());
    // The rows take their fonts, colours and texts when they are made, so a change of any of these
    // means making them again.
    applyTurnedOff();

    keyboard_->setTitle(l10n_.localized(QStringLiteral("Keyboard Keys & Shortcuts")));
    keyboard_->setAccessibleName(*keyboard_->title());
    handSymbol_->setColor(orangeColor);
    accessibilityTitle_->setFont(customFont(12.5, QFont::Medium));
    accessibilityTitle_->setText(
        l10n_.localized(QStringLiteral("Accessibility permission is required to intercept Brightness & Volume keys.")));
    accessibilityText_->setFont(customFont(11.5, QFont::Normal));
    setTextColor(accessibilityText_, secondaryColor);
    accessibilityText_->setText(
        l10n_.localized(QStringLiteral("Sliders inside Brimora work immediately without Accessibility.")));
    // The style holds a fixed colour, so a new one is needed when the scheme changes.
    grant_->setStyle(StudioSecondaryButtonStyle{true, orangeColor, false});
    grant_->setText(l10n_.localized(QStringLiteral("Check Again")));
    openSettings_->setText(l10n_.localized(QStringLiteral("How to Enable")));
}
