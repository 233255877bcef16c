/*
 * Builds and drives the clipboard popup: search field, filter chips, entry rows, a strip of
 * actions for the selected entry, a permission banner and key hints. The search text, filter and
 * selected id are the state; ClipboardPopupRules turns them into a list and a row whenever these
 * are needed. A changed history, search or filter recreates the rows, while a moved selection just
 * restyles them, and both paths end by rebuilding the action strip. While the view is shown, an
 * application-wide event filter catches keys meant for its panel. Pasting may destroy the view, so
 * it comes last in its callers.
 */
#include "tools/clipboard/ClipboardPopupView.h"

#include "framework/PermissionProbe.h"
#include "services/hotkeys/KeyCombo.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "tools/clipboard/ClipboardManager.h"
#include "tools/clipboard/ClipboardPopupRow.h"
#include "tools/clipboard/ClipboardPopupRules.h"
#include "tools/clipboard/ClipboardSmartAnalysis.h"
#include "tools/clipboard/ClipboardSmartPillsBar.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/KeycapBadge.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioChipButton.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/controls/ToolIconBadge.h"
#include "ui/controls/TextTone.h"
#include "ui/icons/StudioIcons.h"
#include "ui/permissions/PermissionRequests.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

const QColor orange(255, 149, 0);

// The font scale is read at the time of the call, so a font keeps the size it was made with.
QFont styleFont(StudioTextStyle style, std::optional<QFont::Weight> weight = {})
{
    return studioFont(style, ThemeManager::shared().fontScale(), weight);
}

QWidget* divider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    // A plain child widget paints no background by itself; without this the separator colour would
    // not appear.
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, withAlpha(studioSeparatorColor(), 0.4));
    line->setPalette(p);
    return line;
}

// A strip tinted over the popup's own surface. Painted, not set as the
// palette's window colour: controls read light or dark from that colour.
class TintedStrip : public QWidget {
public:
    TintedStrip(QColor tint, QWidget* parent) : QWidget(parent), tint_(std::move(tint)) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), tint_); }

private:
    QColor tint_;
};

// A plain button showing a symbol.
QPushButton* symbolButton(const QString& symbol, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(QIcon(QPixmap::fromImage(StudioIcons::image(symbol, 32, StudioControlColors::secondaryOf(*parent)))));
    button->setIconSize(QSize(14, 14));
    button->setFixedSize(20, 20);
    // A click must not take the focus from the search field, or typing would stop reaching it.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QWidget* hint(const QStringList& keys, const QString& text, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new KeycapBadge(keys, box));
    auto* label = new QLabel(text, box);
    label->setFont(styleFont(StudioTextStyle::micro));
    setTextTone(label, TextTone::secondary());
    row->addWidget(label);
    return box;
}

} // namespace

ClipboardPopupView::ClipboardPopupView(ClipboardManager& manager, std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent), manager_(manager), onDismiss_(std::move(onDismiss)),
      theme_(ToolTheme::forKey(ToolThemeKey::clipboardManager))
{
    setObjectName(QStringLiteral("ClipboardPopupView"));
    // Must run first: the steps below use the field, layouts and hosts it creates.
    build();
    // With this view as the context object, the connection ends when the view is destroyed.
    connect(&manager_, &ClipboardManager::historyChanged, this, [this] { rebuildList(); });
    // Storing an id here, rather than relying on the fallback to the first row, keeps the
    // selection on the same entry when a history change shifts the rows.
    selectFirst();
    rebuildList();
}

// A hide that happens inside QWidget's destructor no longer reaches this class's hideEvent, so the
// key filter is taken off here as well.
ClipboardPopupView::~ClipboardPopupView() { removeKeyMonitor(); }

void ClipboardPopupView::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(14, 12, 14, 12);
    header->setSpacing(10);
    header->addWidget(new ToolIconBadge(QStringLiteral("clipboard.fill"), theme_, 26, false, this));
    auto* magnifier = new StudioSymbolView(QStringLiteral("magnifyingglass"), 13, this);
    magnifier->setTone(TextTone::secondary());
    header->addWidget(magnifier);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("clipboardSearchField"));
    field_->setPlaceholderText(localized(BRIMORA_TEXT("Search clipboard history…")));
    field_->setFrame(false);
    field_->setFont(styleFont(StudioTextStyle::body));
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette fieldPalette = field_->palette();
    // Lets the popup's painted surface show through the field instead of a box in the base colour.
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    field_->setPalette(fieldPalette);
    header->addWidget(field_, 1);
    auto* clear = symbolButton(QStringLiteral("xmark.circle.fill"), this);
    // Hidden because the field starts empty; the textChanged handler below shows it as soon as
    // there is text to clear.
    clear->hide();
    clearButton_ = clear;
    connect(clear, &QPushButton::clicked, field_, &QLineEdit::clear);
    header->addWidget(clear);
    auto* escape = new QPushButton(this);
    escape->setFlat(true);
    escape->setFocusPolicy(Qt::NoFocus);
    escape->setCursor(Qt::PointingHandCursor);
    auto* escapeCaps = new QHBoxLayout(escape);
    escapeCaps->setContentsMargins(0, 0, 0, 0);
    auto* escapeBadge = new KeycapBadge({QStringLiteral("Esc")}, escape);
    // The badge lies on top of the button and would otherwise receive the clicks meant for it.
    escapeBadge->setAttribute(Qt::WA_TransparentForMouseEvents);
    escapeCaps->addWidget(escapeBadge);
    // A push button sizes itself by its own text and icon, not by a layout placed inside it, so
    // the badge's size is set explicitly.
    escape->setFixedSize(escapeBadge->sizeHint());
    connect(escape, &QPushButton::clicked, this, [this] {
        // Called through a local copy: dismissing may destroy this view, and the member with it,
        // while the function is still running.
        if (const auto dismiss = onDismiss_)
            dismiss();
    });
    header->addWidget(escape);
    column->addLayout(header);

    auto* chipsHost = new QWidget(this);
    auto* chips = new StudioFlowLayout(6, 6, StudioFlowLayout::Alignment::leading, chipsHost);
    chips->setContentsMargins(14, 0, 14, 10);
    // Chips are appended in the order of allClipboardFilters(); setActiveFilter pairs the two
    // lists by position and relies on that order.
    for (ClipboardFilter filter : allClipboardFilters()) {
        auto* chip = new StudioChipButton(displayText(filter), std::nullopt, filter == activeFilter_, theme_, true,
                                          chipsHost);
        chip->setFocusPolicy(Qt::NoFocus);
        connect(chip, &QAbstractButton::clicked, this, [this, filter] { setActiveFilter(filter); });
        chips->addWidget(chip);
        chips_.append(chip);
    }
    column->addWidget(chipsHost);
    column->addWidget(divider(this));

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->viewport()->setAutoFillBackground(false);
    listHost_ = new QWidget;
    listHost_->setAutoFillBackground(false);
    listLayout_ = new QVBoxLayout(listHost_);
    listLayout_->setContentsMargins(10, 10, 10, 10);
    listLayout_->setSpacing(5);
    // The stretch stays the last item and pushes the rows to the top; rebuildList inserts rows in
    // front of it.
    listLayout_->addStretch(1);
    // The scroll area takes ownership of the host, which was created without a parent for that
    // reason.
    scroll_->setWidget(listHost_);
    column->addWidget(scroll_, 1);

    // Shares the place of the scroll area: both have stretch 1 in the column, and rebuildList
    // shows one and hides the other.
    emptyState_ = new QWidget(this);
    auto* empty = new QVBoxLayout(emptyState_);
    empty->setSpacing(10);
    empty->addStretch(1);
    // A lasting place for the badge, whose symbol depends on why the list is empty; rebuildList
    // swaps the badge inside it.
    emptyBadgeHost_ = new QWidget(emptyState_);
    auto* badgeRow = new QHBoxLayout(emptyBadgeHost_);
    badgeRow->setContentsMargins(0, 0, 0, 0);
    empty->addWidget(emptyBadgeHost_, 0, Qt::AlignHCenter);
    emptyTitle_ = new QLabel(emptyState_);
    emptyTitle_->setFont(styleFont(StudioTextStyle::cardTitle));
    emptyTitle_->setAlignment(Qt::AlignCenter);
    empty->addWidget(emptyTitle_);
    emptySubtitle_ = new QLabel(emptyState_);
    emptySubtitle_->setFont(styleFont(StudioTextStyle::caption));
    emptySubtitle_->setAlignment(Qt::AlignCenter);
    emptySubtitle_->setWordWrap(true);
    setTextTone(emptySubtitle_, TextTone::secondary());
    empty->addWidget(emptySubtitle_);
    empty->addStretch(1);
    column->addWidget(emptyState_, 1);

    smartRow_ = new QWidget(this);
    auto* smartColumn = new QVBoxLayout(smartRow_);
    smartColumn->setContentsMargins(0, 0, 0, 0);
    smartColumn->setSpacing(0);
    // This divider outlives the strip's content: rebuildSmartRow replaces just the child named
    // "smartBody", and hides the divider along with the whole row.
    smartColumn->addWidget(divider(smartRow_));
    column->addWidget(smartRow_);

    banner_ = new QWidget(this);
    auto* bannerColumn = new QVBoxLayout(banner_);
    bannerColumn->setContentsMargins(0, 0, 0, 0);
    bannerColumn->setSpacing(0);
    bannerColumn->addWidget(divider(banner_));
    auto* bannerBody = new TintedStrip(withAlpha(orange, 0.08), banner_);
    auto* bannerRow = new QHBoxLayout(bannerBody);
    bannerRow->setContentsMargins(14, 6, 14, 6);
    bannerRow->setSpacing(6);
    auto* shield = new StudioSymbolView(QStringLiteral("lock.shield"), 12, bannerBody);
    shield->setColor(orange);
    bannerRow->addWidget(shield);
    auto* grant = new QPushButton(localized(BRIMORA_TEXT("Set up input control to auto-paste")), bannerBody);
    grant->setObjectName(QStringLiteral("accessibilityButton"));
    grant->setFlat(true);
    grant->setFocusPolicy(Qt::NoFocus);
    grant->setCursor(Qt::PointingHandCursor);
    grant->setFont(styleFont(StudioTextStyle::micro, QFont::Medium));
    grant->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; text-align: left; }").arg(orange.name()));
    connect(grant, &QPushButton::clicked, this, [this] {
        if (const auto dismiss = onDismiss_)
            dismiss();
        // Runs after the dismissal, so it must not use members of this view.
        PermissionRequests::openSystemSettings(Permission::accessibility);
    });
    bannerRow->addWidget(grant);
    bannerRow->addStretch(1);
    bannerColumn->addWidget(bannerBody);
    // Stays hidden until showEvent has looked up the permission.
    banner_->hide();
    column->addWidget(banner_);

    column->addWidget(divider(this));
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(14, 8, 14, 8);
    footer->setSpacing(10);
    footer->addWidget(hint(KeyCombo{36, 0}.displayString(), localized(BRIMORA_TEXT("Paste")), this));
    footer->addWidget(
        hint(KeyCombo{36, KeyCombo::optionKey}.displayString(), localized(QStringLiteral("clipboard.plain")), this));
    footer->addWidget(hint(KeyCombo{35, KeyCombo::cmdKey}.displayString(), localized(BRIMORA_TEXT("Pin")), this));
    QStringList quick = KeyCombo{0, KeyCombo::cmdKey}.displayString();
    // The last cap is the key itself; dropping it leaves the modifier caps, to which the range of
    // digits is added.
    quick.removeLast();
    quick.append(QStringLiteral("1–9"));
    footer->addWidget(hint(quick, localized(BRIMORA_TEXT("Quick")), this));
    footer->addStretch(1);
    column->addLayout(footer);

    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        clearButton_->setVisible(!text.isEmpty());
        // Each edit moves the selection to the top of the new result. This comes before the
        // rebuild, which reads the id to mark the selected row and fill the action strip.
        selectFirst();
        rebuildList();
    });
    // Return that reaches the field pastes the selection.
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        // With an empty list there is no entry, and the popup stays open.
        if (const auto entry = selectedEntry(visibleEntries()))
            pasteAndClose(*entry, false);
    });
}

// Filters the history anew on each call and caches nothing. A row index is valid just for the list
// it was computed from, so take the index and the entry from one returned list.
QList<ClipboardEntry> ClipboardPopupView::visibleEntries() const
{
    return ClipboardPopupRules::visibleEntries(manager_.history().entries, activeFilter_, searchQuery());
}

// Returns a copy, which stays usable after the list passed in is gone. Without a stored id, or
// with one that is no longer listed, this is the first entry.
std::optional<ClipboardEntry> ClipboardPopupView::selectedEntry(const QList<ClipboardEntry>& visible) const
{
    const int index = ClipboardPopupRules::selectedIndex(visible, selectedID_);
    if (index < 0)
        return std::nullopt;
    return visible[index];
}

QString ClipboardPopupView::searchQuery() const { return field_ ? field_->text() : QString(); }

void ClipboardPopupView::selectFirst()
{
    const QList<ClipboardEntry> visible = visibleEntries();
    // An empty result clears the id, so when entries appear again the selection falls to the first
    // of them.
    selectedID_ = visible.isEmpty() ? std::nullopt : std::optional<QUuid>(visible.first().id);
}

void ClipboardPopupView::setActiveFilter(ClipboardFilter filter)
{
    activeFilter_ = filter;
    for (qsizetype i = 0; i < chips_.size(); ++i)
        chips_[i]->setSelected(allClipboardFilters()[i] == filter);
    // The new filter may have dropped the selected entry, so the selection starts again from the
    // first one listed before the rows are made.
    selectFirst();
    rebuildList();
}

void ClipboardPopupView::moveSelection(int step)
{
    const QList<ClipboardEntry> visible = visibleEntries();
    if (visible.isEmpty())
        return;
    selectedID_ = ClipboardPopupRules::movedSelection(visible, selectedID_, step);
    // The list itself is unchanged, so the existing rows are kept and just their highlight, the
    // scroll position and the action strip are updated.
    refreshSelection();
}

void ClipboardPopupView::rebuildList()
{
    // Later: a row may be the one whose click led here.
    for (ClipboardPopupRow* row : std::as_const(rows_)) {
        listLayout_->removeWidget(row);
        // Deletion waits for the event loop, so the old row has to leave the layout and be hidden
        // now, or it would show among the new ones.
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
    const QList<ClipboardEntry> visible = visibleEntries();
    // Looked up by id in the new list, so the highlight follows the entry to its new row.
    const int selected = ClipboardPopupRules::selectedIndex(visible, selectedID_);
    for (qsizetype i = 0; i < visible.size(); ++i) {
        auto* row = new ClipboardPopupRow(visible[i], int(i), i == selected, theme_, manager_.storage().blobsFolder(), listHost_);
        // The callbacks run long after this list is gone, so they capture their own copy of the
        // entry.
        const ClipboardEntry entry = visible[i];
        row->onTogglePin = [this, id = entry.id] { manager_.togglePin(id); };
        row->onSelectAndPaste = [this, entry](bool plain) { pasteAndClose(entry, plain); };
        // Alt means plain text for a click just as it does for Enter.
        row->onClicked = [this, entry](bool alt) {
            selectedID_ = entry.id;
            pasteAndClose(entry, alt);
        };
        // With the old rows removed, the layout holds just the stretch at this point: three rows
        // take positions 0 to 2 and the stretch moves to 3.
        listLayout_->insertWidget(int(i), row);
        rows_.append(row);
    }
    const bool empty = visible.isEmpty();
    scroll_->setVisible(!empty);
    emptyState_->setVisible(empty);
    if (empty) {
        // Tells two cases apart: nothing was ever listed to search, or the filter and search text
        // hide what there is. Twelve entries with a search that matches none give the magnifier
        // and the advice to change the search.
        const bool historyEmpty = manager_.history().entries.isEmpty();
        for (QWidget* old : emptyBadgeHost_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            old->deleteLater();
        emptyBadgeHost_->layout()->addWidget(new ToolIconBadge(
            historyEmpty ? QStringLiteral("clipboard") : QStringLiteral("magnifyingglass"), theme_, 42, false,
            emptyBadgeHost_));
        emptyTitle_->setText(historyEmpty ? localized(BRIMORA_TEXT("Nothing copied yet"))
                                          : localized(BRIMORA_TEXT("No matching clipboard items")));
        emptySubtitle_->setText(
            historyEmpty ? localized(BRIMORA_TEXT("Ctrl+1–Ctrl+9 to quick-paste · Enter: Paste · Alt+Enter: Plain text"))
                         : localized(BRIMORA_TEXT("Try a different search term or filter.")));
    }
    rebuildSmartRow();
}

void ClipboardPopupView::refreshSelection()
{
    const QList<ClipboardEntry> visible = visibleEntries();
    const int selected = ClipboardPopupRules::selectedIndex(visible, selectedID_);
    // Each row keeps the index it had when the list was built, so this comparison holds as long as
    // the rows and the current list agree; rebuildList restores that after a change.
    for (ClipboardPopupRow* row : std::as_const(rows_)) {
        row->setSelected(row->index() == selected);
        if (row->index() == selected && selectedID_)
            scroll_->ensureWidgetVisible(row, 0, std::max(0, scroll_->viewport()->height() / 2 - row->height() / 2));
    }
    rebuildSmartRow();
}

void ClipboardPopupView::rebuildSmartRow()
{
    if (pills_) {
        pills_->hide();
        pills_->deleteLater();
    }
    // The previous body is found by name among the direct children, which leaves the divider from
    // build() alone.
    for (QWidget* old : smartRow_->findChildren<QWidget*>(QStringLiteral("smartBody"), Qt::FindDirectChildrenOnly)) {
        smartRow_->layout()->removeWidget(old);
        old->hide();
        // The body lives on until the event loop deletes it; without its name, a second rebuild
        // before then won't find it again.
        old->setObjectName(QString());
        old->deleteLater();
    }
    const std::optional<ClipboardEntry> entry = selectedEntry(visibleEntries());
    // A notice keeps the strip visible even when the entry offers no actions, but with no entry
    // selected the strip is hidden in either case.
    const bool shown = entry && (CachedSmartAnalysis::analysis(*entry)->hasActions || smartNotice_);
    smartRow_->setVisible(shown);
    if (!shown)
        return;
    auto* body = new TintedStrip(withAlpha(theme_.primary, 0.06), smartRow_);
    body->setObjectName(QStringLiteral("smartBody"));
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(14, 6, 14, 6);
    row->setSpacing(8);
    // A notice takes the place of the pills until its timer in recognizeSelection clears it.
    if (smartNotice_) {
        auto* icon = new StudioSymbolView(QStringLiteral("info.circle.fill"), 11, body);
        icon->setColor(theme_.primary);
        row->addWidget(icon);
        auto* label = new QLabel(*smartNotice_, body);
        label->setObjectName(QStringLiteral("smartNotice"));
        label->setFont(styleFont(StudioTextStyle::micro, QFont::Medium));
        QPalette lp = label->palette();
        lp.setColor(QPalette::WindowText, theme_.primary);
        label->setPalette(lp);
        row->addWidget(label);
    } else {
        // Copied for the image tool callback, which runs after this function has returned and must
        // open the entry these pills were made for.
        const ClipboardEntry selected = *entry;
        ClipboardSmartPillsBar::Actions actions;
        actions.onTransformText = [this](const QString& text) { manager_.copyText(text, true); };
        actions.onOpenURL = [this](const QUrl& url) {
            manager_.popup().closePopup();
            QDesktopServices::openUrl(url);
        };
        // Unlike the image tool, this looks up the selected entry when it is clicked.
        actions.onOCRImage = [this] { recognizeSelection(); };
        actions.onOpenImageTool = [this, selected](const QString& toolID) { manager_.openImage(selected, toolID); };
        // The running state is handed over at construction, so a change of isRunningOCR_ needs a
        // rebuild of this row to be seen.
        pills_ = new ClipboardSmartPillsBar(selected, theme_, true, isRunningOCR_, std::move(actions), body);
        row->addWidget(pills_, 1);
    }
    row->addStretch(0);
    // The cast relies on build() giving smartRow_ a QVBoxLayout; change both together.
    static_cast<QVBoxLayout*>(smartRow_->layout())->addWidget(body);
}

void ClipboardPopupView::recognizeSelection()
{
    // One recognition at a time: further requests are ignored until the callback has cleared the
    // flag.
    if (isRunningOCR_)
        return;
    const std::optional<ClipboardEntry> entry = selectedEntry(visibleEntries());
    if (!entry)
        return;
    // Set before the rebuild, so that the new pills are made in their running state.
    isRunningOCR_ = true;
    rebuildSmartRow();
    // The result may arrive after the popup has closed and the view is destroyed; the guarded
    // pointer is then null and the callback does nothing.
    QPointer<ClipboardPopupView> self(this);
    manager_.recognizeText(*entry, true, [self](const ClipboardManager::RecognitionResult& result) {
        if (!self)
            return;
        // Cleared on success and failure alike, and ahead of the rebuild below, so the row leaves
        // its running state.
        self->isRunningOCR_ = false;
        if (!result) {
            self->smartNotice_ = localized(BRIMORA_TEXT("No readable text found."));
            // The view is the timer's context, so a view destroyed in the meantime cancels the
            // reset of the notice.
            QTimer::singleShot(noticeDurationMs, self, [self] {
                if (!self)
                    return;
                self->smartNotice_.reset();
                self->rebuildSmartRow();
            });
        }
        self->rebuildSmartRow();
    });
}

// isVisible() is true just when the whole chain of parents is shown too, so this gives an empty
// string while the popup is off screen, even if the list is empty.
QString ClipboardPopupView::emptyStateTitle() const { return emptyState_->isVisible() ? emptyTitle_->text() : QString(); }

// Asks for the banner's own hidden flag, so unlike emptyStateTitle() the answer does not depend on
// the popup being on screen.
bool ClipboardPopupView::isAccessibilityBannerShown() const { return !banner_->isHidden(); }

// The order matters: the clipboard must hold the entry before the paste is triggered, and the
// popup must be closed so that the previous app can receive it.
void ClipboardPopupView::pasteAndClose(const ClipboardEntry& entry, bool plainText)
{
    // The view goes with the popup: keep what the steps need.
    ClipboardManager& manager = manager_;
    // The reference may point into a row's callback, which is destroyed with the row; the copy
    // lasts through all three steps.
    const ClipboardEntry chosen = entry;
    manager.copyToClipboard(chosen, plainText);
    manager.popup().closePopup();
    manager.pasteIntoPreviousApp();
}

void ClipboardPopupView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Asked again at each showing, since the user can change the permission in the system settings
    // while the popup is closed.
    isAccessibilityGranted_ = permissionStatus(Permission::accessibility) == PermissionStatus::granted;
    banner_->setVisible(!isAccessibilityGranted_);
    // Each showing starts at the first listed entry, whatever was selected before; the search text
    // and filter are not touched here.
    selectFirst();
    refreshSelection();
    // The focus is set after a delay rather than during the show event itself; the context object
    // drops the call if the view is destroyed first.
    QTimer::singleShot(focusDelayMs, this, [this] { field_->setFocus(Qt::OtherFocusReason); });
    installKeyMonitor();
}

void ClipboardPopupView::hideEvent(QHideEvent* event)
{
    // Without this, a hidden popup would go on examining the key presses of the whole application.
    removeKeyMonitor();
    QWidget::hideEvent(event);
}

void ClipboardPopupView::installKeyMonitor()
{
    // Starting from the removed state keeps the filter and its flag in step when shows follow each
    // other without a hide.
    removeKeyMonitor();
    // A filter on the application object sees events before their receivers do, whichever widget
    // has the focus. It also sees those of other windows, which handleKeyDown has to sort out.
    qApp->installEventFilter(this);
    keyMonitor_ = true;
}

void ClipboardPopupView::removeKeyMonitor()
{
    // The flag makes repeated calls harmless: hiding, destroying and reinstalling all come through
    // here.
    if (!keyMonitor_)
        return;
    qApp->removeEventFilter(this);
    keyMonitor_ = false;
}

bool ClipboardPopupView::eventFilter(QObject* watched, QEvent* event)
{
    // Records whether unfinished input method text is in the field, and lets the event continue to
    // it. An empty preedit string marks the end of a composition, after which Enter pastes again.
    if (event->type() == QEvent::InputMethod && watched == field_)
        preediting_ = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
    if (event->type() == QEvent::KeyPress)
        return handleKeyDown(watched, static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

bool ClipboardPopupView::handleKeyDown(QObject* receiver, QKeyEvent* event)
{
    // Null for receivers that aren't widgets, such as the native QWindow a press is also sent to;
    // those are passed on.
    auto* widget = qobject_cast<QWidget*>(receiver);
    QWidget* panel = window();
    // Keys of other windows (the Studio, another panel) are never taken.
    if (!widget || !panel || panel == this || widget->window() != panel || !panel->isVisible())
        return false;
    // The count, the selected row and the entry pasted below come from this one list, so the index
    // in the outcome is within its range.
    const QList<ClipboardEntry> visible = visibleEntries();
    const int selected = ClipboardPopupRules::selectedIndex(visible, selectedID_);
    // The recorded composition counts just while the field has the focus; otherwise a leftover
    // state could turn Enter into a pass.
    const bool composing = field_->hasFocus() && preediting_;
    const ClipboardPopupRules::KeyPress press{
        event->key(), event->modifiers(), ClipboardPopupRules::charactersIgnoringModifiers(event->key(), event->text()),
        composing};
    const ClipboardPopupRules::KeyOutcome outcome = ClipboardPopupRules::handleKey(press, int(visible.size()), selected);
    using Action = ClipboardPopupRules::KeyOutcome::Action;
    switch (outcome.action) {
    case Action::pass:
        // Ordinary typing takes this path and goes on to the search field.
        return false;
    case Action::consume:
        return true;
    case Action::paste:
        // Ctrl+3 with five rows arrives here with index 2. The view may be gone after this call,
        // so nothing but the return may follow.
        pasteAndClose(visible[outcome.index], outcome.plainText);
        return true;
    case Action::dismiss:
        if (const auto dismiss = onDismiss_)
            dismiss();
        return true;
    case Action::moveDown:
        // Taking the arrow keys keeps them from the focused widget as well, so the cursor and the
        // scroll area don't react to them.
        moveSelection(1);
        return true;
    case Action::moveUp:
        moveSelection(-1);
        return true;
    case Action::togglePin:
        // handleKey gives this action just for a selected row of a list with entries, so the index
        // can't be -1.
        manager_.togglePin(visible[selected].id);
        return true;
    }
    return false;
}

void ClipboardPopupView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Read at each painting, so a change between light and dark shows at the next repaint.
    const ColorScheme scheme = StudioControlColors::colorSchemeOf(*this);
    const QRectF bounds = QRectF(rect());
    RoundedSurface::fill(painter, bounds, 16, {palette().color(QPalette::Window)});
    // Drawn after the fill, or the surface would cover it, and inside the bounds, so the widget's
    // edge doesn't cut the line.
    RoundedSurface::strokeInside(painter, bounds, 16,
                                 scheme == ColorScheme::dark ? withAlpha(Qt::white, 0.18) : withAlpha(Qt::black, 0.14),
                                 1);
}
