/*
 * Builds the window manager's page as one column of cards and keeps it in step with the shared
 * manager. A user's change goes from a control to a setter on the manager's preferences or hot
 * keys; their change signals then run the apply methods, which write the current values back into
 * the widgets. The constructor creates the widgets, connects the signals and only then runs the
 * apply methods, because these use the widget pointers without null checks. Labels start empty and
 * get their fonts and texts in applyTexts, so a language or theme change redoes them without
 * rebuilding the page.
 */
#include "tools/windows/WindowManagerView.h"

#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "tools/windows/RememberedPositionsCard.h"
#include "tools/windows/WindowActionTile.h"
#include "tools/windows/WindowManager.h"
#include "tools/windows/WindowPageParts.h"
#include "tools/windows/WindowPageTexts.h"
#include "tools/windows/WindowShortcuts.h"
#include "ui/controls/LineLimitedLabel.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/StudioSwitch.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/controls/ToolIconBadge.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The palette is copied, changed and set back, because palette() gives read-only access. Only the
// WindowText role changes; the label's other colours stay as they were.
void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Badge, a title over a wrapping caption, and whatever trails; the header of each card.
QHBoxLayout* cardHeader(QWidget* parent, const QString& symbol, const ToolTheme& theme, double badgeSize,
                        QLabel*& title, LineLimitedLabel*& caption)
{
    // The row is made without a parent and gets one when the caller adds it to the card's content
    // layout. The title and caption go back through the reference parameters, still without text,
    // so that applyTexts can fill them later.
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new ToolIconBadge(symbol, theme, badgeSize, false, parent));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title = new QLabel(parent);
    texts->addWidget(title);
    caption = new LineLimitedLabel(8, parent);
    texts->addWidget(caption);
    // The stretch gives the texts the spare width, so whatever the caller adds to the row
    // afterwards ends up at the trailing edge.
    row->addLayout(texts, 1);
    return row;
}

} // namespace

// The theme is moved into theme_, so the body has to read theme_; the parameter no longer holds a
// usable value by then.
WindowManagerView::WindowManagerView(WindowManager& manager, LocalizationCenter& l10n, ToolTheme theme,
                                     QWidget* parent)
    : QWidget(parent), manager_(manager), l10n_(l10n), theme_(std::move(theme))
{
    setObjectName(QStringLiteral("WindowManagerView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const QColor accent = theme_.primary;

    // 1. Global shortcuts.
    auto* shortcuts = new StudioCard(std::nullopt, std::nullopt, accent, 12, this);
    QHBoxLayout* shortcutsRow = cardHeader(shortcuts, QStringLiteral("macwindow.on.rectangle"), theme_, 36,
                                           shortcutsTitle_, headerLine_);
    restoreDefaults_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, accent, false}, shortcuts);
    restoreDefaults_->setObjectName(QStringLiteral("WindowManagerView.restoreDefaults"));
    restoreDefaults_->setControlSize(StudioControlSize::small);
    // The tiles are not touched here. They follow the settingsChanged signal through
    // applyShortcuts, whatever caused the change.
    connect(restoreDefaults_, &QAbstractButton::clicked, this, [this] { manager_.hotKeys().resetAllShortcuts(); });
    shortcutsRow->addWidget(restoreDefaults_);
    shortcutsSwitch_ = new StudioSwitch(accent, shortcuts);
    shortcutsSwitch_->setObjectName(QStringLiteral("WindowManagerView.shortcutsEnabled"));
    // QAbstractButton emits toggled for changes made in code as well as for clicks, which is why
    // applySwitches blocks signals while it writes the value back.
    connect(shortcutsSwitch_, &QAbstractButton::toggled, this,
            [this](bool on) { manager_.preferences().setShortcutsEnabled(on); });
    shortcutsRow->addWidget(shortcutsSwitch_);
    shortcuts->contentLayout()->addLayout(shortcutsRow);
    column->addWidget(shortcuts);

    // 2. Drag-to-edge snap.
    auto* snap = new StudioCard(std::nullopt, std::nullopt, accent, 12, this);
    QHBoxLayout* snapRow =
        cardHeader(snap, QStringLiteral("rectangle.arrowtriangle.2.outward"), theme_, 34, snapTitle_, snapText_);
    dragSnapSwitch_ = new StudioSwitch(accent, snap);
    dragSnapSwitch_->setObjectName(QStringLiteral("WindowManagerView.dragSnapEnabled"));
    connect(dragSnapSwitch_, &QAbstractButton::toggled, this,
            [this](bool on) { manager_.preferences().setDragSnapEnabled(on); });
    snapRow->addWidget(dragSnapSwitch_);
    snap->contentLayout()->addLayout(snapRow);
    column->addWidget(snap);

    // 3. Easy move and resize.
    auto* easyMove = new StudioCard(std::nullopt, std::nullopt, accent, 12, this);
    QHBoxLayout* easyRow = cardHeader(easyMove, QStringLiteral("arrow.up.and.down.and.arrow.left.and.right"), theme_,
                                      34, easyMoveTitle_, easyMoveHint_);
    easyMoveSwitch_ = new StudioSwitch(accent, easyMove);
    easyMoveSwitch_->setObjectName(QStringLiteral("WindowManagerView.easyMoveResizeEnabled"));
    connect(easyMoveSwitch_, &QAbstractButton::toggled, this,
            [this](bool on) { manager_.preferences().setEasyMoveResizeEnabled(on); });
    easyRow->addWidget(easyMoveSwitch_);
    easyMove->contentLayout()->addLayout(easyRow);
    // Divider, heading and chips share this container so that applySwitches can hide them with one
    // call; a hidden widget takes no room in its layout.
    easyMoveOptions_ = new QWidget(easyMove);
    auto* options = new QVBoxLayout(easyMoveOptions_);
    options->setContentsMargins(0, 0, 0, 0);
    options->setSpacing(10);
    options->addWidget(new WindowPageDivider(1, easyMoveOptions_));
    auto* modifier = new QVBoxLayout;
    modifier->setSpacing(6);
    modifierHeading_ = new QLabel(easyMoveOptions_);
    modifier->addWidget(modifierHeading_);
    // The chips read and write the preset on the preferences themselves, so the page does not have
    // to forward a press or a selection.
    chips_ = new EasyMovePresetChips(manager_.preferences(), theme_, easyMoveOptions_);
    modifier->addWidget(chips_);
    options->addLayout(modifier);
    easyMove->contentLayout()->addWidget(easyMoveOptions_);
    column->addWidget(easyMove);

    // 4. Remembered positions.
    remembered_ = new RememberedPositionsCard(manager_, theme_, this);
    column->addWidget(remembered_);

    // 5. Conflicts, only while there are some.
    banner_ = new StudioCard(std::nullopt, std::nullopt, WindowActionTile::conflictColor(), 10, this);
    banner_->setObjectName(QStringLiteral("WindowManagerView.conflicts"));
    auto* bannerRow = new QHBoxLayout;
    bannerRow->setSpacing(8);
    auto* warning = new StudioSymbolView(QStringLiteral("exclamationmark.triangle.fill"), 13, banner_);
    warning->setColor(WindowActionTile::conflictColor());
    bannerRow->addWidget(warning);
    bannerText_ = new QLabel(banner_);
    bannerText_->setWordWrap(true);
    setTextColor(bannerText_, WindowActionTile::conflictColor());
    bannerRow->addWidget(bannerText_, 1);
    banner_->contentLayout()->addLayout(bannerRow);
    column->addWidget(banner_);

    // 6. The tiles, two to a row.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    // Tiles are appended in the order of allCases, while tile() looks them up by the action's
    // integer value. The two must agree: the list has to run in enum order from zero, without
    // gaps.
    for (WindowAction action : WindowActions::allCases()) {
        // Each tile receives its shortcut and conflict mark on creation, so the constructor need
        // not call applyShortcuts at the end. The callbacks capture the action by value, since the
        // loop variable is gone when they run. The captured page pointer stays valid because the
        // page is the tile's parent and deletes it.
        auto* tile = new WindowActionTile(
            action, theme_, WindowShortcuts::effectiveShortcut(manager_.hotKeys().settings(), action),
            manager_.hotKeys().conflictedActions().contains(action),
            [this, action](std::optional<KeyCombo> combo) { manager_.hotKeys().setShortcut(action, combo); },
            [this, action] { manager_.perform(action, true); }, this);
        // An explicit minimum overrides the tile's own minimum size hint in the layout, so long
        // titles cannot keep the two columns from shrinking.
        tile->setMinimumWidth(10);
        // The size is read before the append, so it is this tile's own position. With two columns,
        // index 5 lands in row 2, column 1.
        const int index = int(tiles_.size());
        grid->addWidget(tile, index / gridColumns, index % gridColumns);
        tiles_.append(tile);
    }
    // Equal stretch factors share the spare width evenly between the columns.
    for (int c = 0; c < gridColumns; ++c)
        grid->setColumnStretch(c, 1);
    column->addLayout(grid);
    // The trailing stretch takes up spare height, so the cards stay together at the top of a tall
    // page.
    column->addStretch(1);

    // The three switch signals share one slot that reads all three values again, so it does not
    // matter which of them changed.
    connect(&manager_.preferences(), &WindowManagerPreferences::shortcutsEnabledChanged, this,
            &WindowManagerView::applySwitches);
    connect(&manager_.preferences(), &WindowManagerPreferences::dragSnapEnabledChanged, this,
            &WindowManagerView::applySwitches);
    connect(&manager_.preferences(), &WindowManagerPreferences::easyMoveResizeEnabledChanged, this,
            &WindowManagerView::applySwitches);
    // The hint names the keys of the chosen preset, so a new preset means new text. The chips
    // follow the same signal on their own.
    connect(&manager_.preferences(), &WindowManagerPreferences::easyMoveModifierPresetChanged, this,
            &WindowManagerView::applyTexts);
    connect(&manager_, &WindowManager::previousAppNameChanged, this, &WindowManagerView::applyTexts);
    connect(&manager_.hotKeys(), &WindowHotKeys::settingsChanged, this, &WindowManagerView::applyShortcuts);
    connect(&manager_.hotKeys(), &WindowHotKeys::conflictedActionsChanged, this, &WindowManagerView::applyConflicts);
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &WindowManagerView::applyTexts);
    connect(&ThemeManager::shared(), &ThemeManager::themeChanged, this, &WindowManagerView::applyTexts);
    // The slots run only on later changes, so these calls supply the initial state. They have to
    // come after the last widget is created.
    applySwitches();
    applyTexts();
    applyConflicts();
}

void WindowManagerView::applySwitches()
{
    for (auto [toggle, on] : {std::pair{shortcutsSwitch_, manager_.preferences().shortcutsEnabled()},
                              std::pair{dragSnapSwitch_, manager_.preferences().dragSnapEnabled()},
                              std::pair{easyMoveSwitch_, manager_.preferences().easyMoveResizeEnabled()}}) {
        // Without the blocker, setChecked would emit toggled and call the preference setter again
        // from inside its own change signal. The blocker lives for one pass of the loop, so the
        // switch answers the user again straight away.
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(on);
    }
    easyMoveOptions_->setVisible(manager_.preferences().easyMoveResizeEnabled());
}

void WindowManagerView::applyShortcuts()
{
    // The whole settings are evaluated again for each tile, as this slot is not told which action
    // changed. std::as_const keeps the loop from detaching the list.
    for (WindowActionTile* tile : std::as_const(tiles_))
        tile->setCombo(WindowShortcuts::effectiveShortcut(manager_.hotKeys().settings(), tile->action()));
}

void WindowManagerView::applyConflicts()
{
    // One set drives the tile marks, the banner text and the banner's visibility, so these three
    // agree after each call. For an empty set the text is empty and the banner is hidden.
    const QSet<WindowAction>& conflicts = manager_.hotKeys().conflictedActions();
    for (WindowActionTile* tile : std::as_const(tiles_))
        tile->setConflicted(conflicts.contains(tile->action()));
    bannerText_->setText(WindowPageTexts::conflictLine(conflicts));
    banner_->setVisible(!conflicts.isEmpty());
}

void WindowManagerView::applyTexts()
{
    // Scale and colour are read afresh on each call, because a theme change is one of the events
    // that lead here.
    const double scale = ThemeManager::shared().fontScale();
    const QColor secondary = StudioControlColors::secondaryOf(*this);
    shortcutsTitle_->setFont(studioFont(StudioTextStyle::cardTitle, scale));
    // Titles are set before the accessible names at the end of this method, which copy the text
    // from the labels. Moving those calls up would give screen readers the previous language.
    shortcutsTitle_->setText(l10n_.localized(QStringLiteral("Enable Global Window Shortcuts")));
    for (LineLimitedLabel* caption : {headerLine_, snapText_, easyMoveHint_}) {
        caption->setFont(studioFont(StudioTextStyle::caption, scale));
        caption->setTextColor(secondary);
    }
    headerLine_->setText(WindowPageTexts::shortcutsHeaderLine(manager_.previousAppName()));
    // The accessible name is copied from the label after its text is set, so it also follows a
    // change of the previous application.
    headerLine_->setAccessibleName(headerLine_->text());
    restoreDefaults_->setText(l10n_.localized(QStringLiteral("Restore Defaults")));
    for (QLabel* title : {snapTitle_, easyMoveTitle_})
        title->setFont(studioFont(StudioTextStyle::rowTitle, scale, QFont::DemiBold));
    snapTitle_->setText(l10n_.localized(QStringLiteral("Drag-to-Edge Window Snap")));
    snapText_->setText(l10n_.localized(QStringLiteral("Drag any window against the Left, Right, Top edge or a "
                                                      "4-corner zone to preview and snap on release. Press Esc to "
                                                      "cancel.")));
    easyMoveTitle_->setText(l10n_.localized(QStringLiteral("Easy Move & Resize Anywhere")));
    easyMoveHint_->setText(WindowPageTexts::easyMoveHint(manager_.preferences().easyMoveModifierPreset()));
    modifierHeading_->setFont(studioFont(StudioTextStyle::caption, scale, QFont::DemiBold));
    setTextColor(modifierHeading_, secondary);
    modifierHeading_->setText(l10n_.localized(QStringLiteral("Modifier Key")));
    // Switches carry their card's title for screen readers.
    shortcutsSwitch_->setAccessibleName(shortcutsTitle_->text());
    dragSnapSwitch_->setAccessibleName(snapTitle_->text());
    easyMoveSwitch_->setAccessibleName(easyMoveTitle_->text());
    bannerText_->setFont(studioFont(StudioTextStyle::caption, scale));
    // A language change alters the wording but not the set of conflicts, so the text is renewed
    // here and the visibility is left to applyConflicts.
    bannerText_->setText(WindowPageTexts::conflictLine(manager_.hotKeys().conflictedActions()));
}
