/*
 * Shows the command palette over its parent: a dimmed backdrop and a centred card with a search
 * field and a scrolling list of rows. Each change of query, theme, language or capture shortcuts
 * ends in refreshRows(), which filters the items anew, replaces the row widgets, and then calls
 * relayout() before showSelection(), since scrolling needs the new sizes. While shown, the palette
 * filters the application's events, so the arrow keys, Return and Escape work wherever the focus
 * is in its window. It does not close itself but emits dismissRequested() and leaves that to its
 * owner.
 */
#include "shell/palette/CommandPaletteModal.h"

#include "screenshot/capture/ScreenshotShortcutController.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "shell/palette/CommandPaletteItems.h"
#include "shell/palette/CommandPaletteRow.h"
#include "shell/palette/CommandPaletteSearch.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/KeycapBadge.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioSymbolView.h"

#include <QApplication>
#include <QBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {

constexpr double cardRadius = 16;
constexpr double shadowBlur = 32;
constexpr double shadowOffsetY = 12;
constexpr double shadowOpacity = 0.45;
// This and listPadding are used both by the list's layout and by the scroll arithmetic in
// showSelection(), which would drift from the real row positions if the two differed.
constexpr int rowSpacing = 4;
constexpr int listPadding = 10;
constexpr int resultsInset = 5;

// A thick, nearly opaque material: the content behind barely shows through.
QColor cardMaterial(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(44, 44, 47, 247) : QColor(248, 248, 250, 247);
}

// A nested layout keeps its measures until it is told itself: a resized list would
// leave the card as tall as before, the search row stretched into the gap.
void invalidateTree(QLayout* layout)
{
    // Children are invalidated before their parent, so the next size hint is measured from the
    // innermost layout outwards.
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* child = layout->itemAt(i)->layout())
            invalidateTree(child);
    layout->invalidate();
}

QColor cardBorder(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? withAlpha(Qt::white, 0.16) : withAlpha(Qt::black, 0.14);
}

} // namespace

CommandPaletteModal::CommandPaletteModal(QWidget* parent) : CommandPaletteModal(CommandPaletteServices::shared(), parent)
{
}

CommandPaletteModal::CommandPaletteModal(const CommandPaletteServices& services, QWidget* parent)
    : QWidget(parent)
    , services_(services)
{
    setObjectName(QStringLiteral("commandPalette"));
    // Keeps mouse events that the palette leaves unused from reaching the parent widget behind it.
    setAttribute(Qt::WA_NoMousePropagation);
    build();
    if (parent) {
        setGeometry(parent->rect());
        // This filter stays for the palette's whole life, to follow the parent's size. The one on
        // the application is installed only while the palette is shown.
        parent->installEventFilter(this);
    }
    connect(&services_.themeManager, &ThemeManager::themeChanged, this, &CommandPaletteModal::applyTheme);
    connect(&services_.l10n, &LocalizationCenter::effectiveLanguageChanged, this, &CommandPaletteModal::applyTexts);
    connect(&services_.screenshotShortcuts, &ScreenshotShortcutController::shortcutsChanged, this,
            &CommandPaletteModal::refreshRows);
    applyTheme();
    applyTexts();
}

CommandPaletteModal::~CommandPaletteModal()
{
    // When the palette is destroyed while visible, its own hideEvent() can no longer be called
    // from the base class, so the application's filter is taken off here.
    if (monitoring_)
        qApp->removeEventFilter(this);
}

void CommandPaletteModal::build()
{
    card_ = new QWidget(this);
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // relayout() sets the card's geometry by hand; the layout must not impose a minimum size of
    // its own on it.
    column->setSizeConstraint(QLayout::SetNoConstraint);

    auto* search = new QHBoxLayout;
    search->setContentsMargins(16, 14, 16, 14);
    search->setSpacing(10);
    magnifier_ = new StudioSymbolView(QStringLiteral("magnifyingglass"), 16, card_);
    search->addWidget(magnifier_, 0, Qt::AlignVCenter);
    field_ = new QLineEdit(card_);
    field_->setFrame(false);
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    search->addWidget(field_, 1);
    escapeCap_ = new KeycapBadge({QStringLiteral("Esc")}, services_.themeManager, card_);
    search->addWidget(escapeCap_, 0, Qt::AlignVCenter);
    column->addLayout(search);

    // Drawn by paintEvent; this only holds its place.
    separator_ = new QWidget(card_);
    separator_->setFixedHeight(1);
    column->addWidget(separator_);

    results_ = new QScrollArea(card_);
    results_->setFrameShape(QFrame::NoFrame);
    results_->setFocusPolicy(Qt::NoFocus);
    results_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    results_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    results_->setWidgetResizable(true);
    results_->viewport()->setAutoFillBackground(false);
    list_ = new QWidget;
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(listPadding, listPadding, listPadding, listPadding);
    listLayout_->setSpacing(rowSpacing);
    // Stays the last entry, as rows are inserted before it, and takes up spare height so the rows
    // keep to the top.
    listLayout_->addStretch(1);
    results_->setWidget(list_);
    list_->setAutoFillBackground(false); // setWidget() turned it on
    // Inset so the scroll bar stays clear of the card's rounded corner.
    auto* resultsBox = new QHBoxLayout;
    resultsBox->setContentsMargins(0, 0, resultsInset, resultsInset);
    resultsBox->addWidget(results_);
    column->addLayout(resultsBox);

    connect(field_, &QLineEdit::textChanged, this, &CommandPaletteModal::queryDidChange);
}

void CommandPaletteModal::applyTheme()
{
    const ColorScheme scheme = services_.themeManager.preferredColorScheme();
    setPalette(services_.themeManager.themePalette());
    QPalette fieldPalette = palette();
    // The field paints no background, so the card drawn by paintEvent() shows through.
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    fieldPalette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    field_->setPalette(fieldPalette);
    field_->setFont(studioCustomFont(16, QFont::Normal, StudioFontDesign::standard, false,
                                     services_.themeManager.fontScale()));
    magnifier_->setColor(services_.themeManager.legibleAccentColorFor(scheme));
    shadow_ = {};
    refreshRows();
}

void CommandPaletteModal::applyTexts()
{
    field_->setPlaceholderText(services_.l10n.localized(QStringLiteral("Search tools")));
    refreshRows();
}

QList<CommandPaletteItem> CommandPaletteModal::allItems() const { return commandPaletteItems(services_); }

int CommandPaletteModal::highlightedIndex() const
{
    return paletteHighlightedIndex(selectedIndex_, int(filtered_.size()));
}

void CommandPaletteModal::refreshRows()
{
    filtered_ = filteredPaletteItems(allItems(), field_->text());
    // Later, not now: a row's click may be what brought us here.
    for (CommandPaletteRow* row : std::as_const(rows_)) {
        listLayout_->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
    for (const CommandPaletteItem& item : std::as_const(filtered_)) {
        auto* row = new CommandPaletteRow(item, services_.themeManager, list_);
        // The closure holds its own copy of the item, so a click does not depend on filtered_,
        // which a refresh replaces.
        connect(row, &CommandPaletteRow::clicked, this, [this, item] { activate(item); });
        // rows_.size() is the next free place ahead of the stretch: 0 for the first row, 1 for the
        // second. This keeps rows_ and filtered_ in the same order, which showSelection() and
        // runSelected() rely on.
        listLayout_->insertWidget(int(rows_.size()), row);
        // Shown now, not when the layout gets to it, so the sizes below count it.
        row->show();
        rows_.append(row);
    }
    relayout();
    showSelection();
}

void CommandPaletteModal::queryDidChange()
{
    // Another query gives another list, so the selection returns to the top. Refreshes for other
    // reasons keep the index.
    selectedIndex_ = 0;
    refreshRows();
}

void CommandPaletteModal::setSelectedIndex(int index)
{
    if (index == selectedIndex_)
        return;
    selectedIndex_ = index;
    showSelection();
}

void CommandPaletteModal::showSelection()
{
    const int highlighted = highlightedIndex();
    for (qsizetype i = 0; i < rows_.size(); ++i)
        rows_[i]->setHighlighted(i == highlighted);
    if (rows_.isEmpty())
        return;
    // Centre the highlighted row, without animation. Row heights come from the
    // layout's own measures so this holds before the list is first shown.
    int top = listPadding;
    for (int i = 0; i < highlighted; ++i)
        top += rows_[i]->sizeHint().height() + rowSpacing;
    // With rows 48 high and row 3 highlighted, top is 10 + 3 * (48 + 4) = 166 and centre is 190.
    // In a list area 300 high the bar then goes to 190 - 150 = 40, if the range reaches that far.
    const int centre = top + rows_[highlighted]->sizeHint().height() / 2;
    QScrollBar* bar = results_->verticalScrollBar();
    const int range = std::max(0, listLayout_->sizeHint().height() - results_->height());
    // The range is set first because a scroll bar limits setValue() to its current range, which
    // may still belong to the previous list.
    bar->setRange(0, range);
    bar->setValue(std::clamp(centre - results_->height() / 2, 0, range));
}

void CommandPaletteModal::relayout()
{
    const int listHeight = listLayout_->sizeHint().height();
    // A short result list shrinks the card; a long one stops at the maximum and scrolls.
    results_->setFixedHeight(std::min(listHeight, maximumResultsHeight));
    invalidateTree(card_->layout());
    const int cardHeight = card_->layout()->sizeHint().height();
    card_->setGeometry((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth, cardHeight);
    // Places the children at once, so showSelection() and resultsViewport() read current sizes.
    card_->layout()->activate();
    update();
}

QRect CommandPaletteModal::cardGeometry() const { return card_->geometry(); }

QRect CommandPaletteModal::resultsViewport() const
{
    return QRect(results_->viewport()->mapTo(this, QPoint(0, 0)), results_->viewport()->size());
}

void CommandPaletteModal::runSelected()
{
    if (filtered_.isEmpty())
        return;
    activate(filtered_.at(highlightedIndex()));
}

void CommandPaletteModal::activate(const CommandPaletteItem& item)
{
    // The palette may be gone once it has asked to close; keep what runs.
    const std::function<void()> run = item.run;
    Q_EMIT dismissRequested();
    if (run)
        run();
}

bool CommandPaletteModal::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == parentWidget()) {
            setGeometry(parentWidget()->rect());
            relayout();
        }
        break;
    case QEvent::InputMethod:
        // Text still being composed sets the flag; an event with an empty preedit, as on commit or
        // cancel, clears it.
        if (watched == field_)
            composing_ = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
        break;
    case QEvent::KeyPress:
        // Key events reach the window first and then its focus widget; the widget is the one to judge.
        if (auto* receiver = qobject_cast<QWidget*>(watched))
            return handleKeyDown(receiver, static_cast<QKeyEvent*>(event));
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Returning true consumes the key, so the arrows do not also reach the field or the widget in
// focus. False lets it go on as usual.
bool CommandPaletteModal::handleKeyDown(QWidget* receiver, QKeyEvent* event)
{
    // Keys of other windows (a floating panel, a menu) are theirs, and an input
    // method composing in the field keeps every key, Return included.
    if (!isVisible() || receiver->window() != window() || composing_)
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        runSelected();
        return true;
    case Qt::Key_Escape:
        Q_EMIT dismissRequested();
        return true;
    case Qt::Key_Down:
        setSelectedIndex(paletteIndexAfterDown(selectedIndex_, int(filtered_.size())));
        return true;
    case Qt::Key_Up:
        setSelectedIndex(paletteIndexAfterUp(selectedIndex_));
        return true;
    default:
        break;
    }
    // Typing goes to the field even before it has taken the focus. Only the
    // key's first receiver is redirected: a key the field leaves unused travels
    // on to its parents, and those must not send it back.
    QWidget* focus = window()->focusWidget();
    const bool firstReceiver = focus ? receiver == focus : receiver == window();
    if (receiver == field_ || !firstReceiver || forwarding_)
        return false;
    // Marks the nested delivery, which passes through this same filter. With no focus widget, a
    // key the field ignores climbs back to the window, which would count as first receiver again
    // and forward it without end.
    forwarding_ = true;
    QCoreApplication::sendEvent(field_, event);
    forwarding_ = false;
    return true;
}

void CommandPaletteModal::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window can be shown again without a hide in between, so the flag keeps installing and
    // removing in step.
    if (!monitoring_) {
        qApp->installEventFilter(this);
        monitoring_ = true;
    }
    selectedIndex_ = 0;
    relayout();
    showSelection();
    // The field is the timer's context, so nothing runs if it is destroyed first. Keys typed
    // during the delay are forwarded by handleKeyDown().
    QTimer::singleShot(focusDelayMs, field_, [field = field_] { field->setFocus(Qt::OtherFocusReason); });
}

void CommandPaletteModal::hideEvent(QHideEvent* event)
{
    if (monitoring_) {
        qApp->removeEventFilter(this);
        monitoring_ = false;
    }
    QWidget::hideEvent(event);
}

void CommandPaletteModal::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Presses on the card's empty parts can also arrive here, passed up by its children, and must
    // not dismiss.
    if (!card_->geometry().contains(event->position().toPoint()))
        Q_EMIT dismissRequested();
}

const QImage& CommandPaletteModal::cardShadow(QSize cardSize)
{
    // The card's height changes with the results, so the image is kept only for one size; repaints
    // at that size reuse it.
    if (!shadow_.isNull() && shadowCardSize_ == cardSize)
        return shadow_;
    // The card is slightly translucent: all of its shadow is blurred.
    shadow_ = RoundedSurface::shadow(cardSize, cardRadius, shadowBlur, shadowOpacity);
    shadowCardSize_ = cardSize;
    return shadow_;
}

void CommandPaletteModal::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), withAlpha(Qt::black, backdropOpacity));

    const ColorScheme scheme = services_.themeManager.preferredColorScheme();
    const QRect card = card_->geometry();
    const QImage& shadow = cardShadow(card.size());
    // The image extends past the card equally on each side. A card 600 wide with an image 696 wide
    // gives 48, so the image starts 48 to the left and, with the offset of 12, 36 above.
    const int margin = (shadow.width() - card.width()) / 2;
    p.drawImage(QPointF(card.left() - margin, card.top() - margin + shadowOffsetY), shadow);

    RoundedSurface::fill(p, card, cardRadius, {cardMaterial(scheme)});
    RoundedSurface::strokeInside(p, card, cardRadius, cardBorder(scheme), 1);
    const QRect line(separator_->mapTo(this, QPoint(0, 0)), separator_->size());
    p.fillRect(line, withAlpha(palette().color(QPalette::WindowText), 0.1));
}
