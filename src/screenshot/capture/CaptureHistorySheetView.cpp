/*
 * Shows the stored captures as a grid of cards, or an empty state, and carries out the cards'
 * actions. The store leads: its itemsChanged signal runs rebuild(), which reuses cards by id, and
 * deletions are sent to the store instead of being made in the grid. layoutCards() positions the
 * cards by hand and then schedules a deferred pass that loads the thumbnails near the viewport.
 * Edit, Pin and Copy decode the full image in the background and continue in a callback, and they
 * differ in whether that callback needs the sheet to be alive.
 */
#include "screenshot/capture/CaptureHistorySheetView.h"

#include "framework/ToolIDs.h"
#include "imaging/BoundedImageLoader.h"
#include "platform/linux/FileManagerReveal.h"
#include "screenshot/capture/CaptureHistoryCard.h"
#include "screenshot/capture/CaptureHistoryGrid.h"
#include "screenshot/capture/CaptureHistoryStore.h"
#include "screenshot/capture/CaptureHistoryThumbnailView.h"
#include "screenshot/capture/PinnedScreenshotManager.h"
#include "screenshot/capture/ScreenCaptureHelper.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/futures/WaitingWork.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/controls/ToolIconBadge.h"
#include "ui/pages/StatusColors.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent>

namespace {

// Logical pixels left free around the cards on each side of the grid.
constexpr int gridMargin = 2;

// Full images for Edit, Pin and Copy, decoded off the GUI thread.
QFuture<QImage> loadInBackground(const QString& path)
{
    // loadImage() is static and uses no member of the sheet, so it can run while the sheet changes
    // or goes away.
    return runComputing(&CaptureHistorySheetView::loadImage, path);
}

} // namespace

// An empty Services makes the other constructor choose the defaults.
CaptureHistorySheetView::CaptureHistorySheetView(EditImage onEditImage, std::function<void()> onClose,
                                                 QWidget* parent)
    : CaptureHistorySheetView(std::move(onEditImage), std::move(onClose), Services{}, parent)
{
}

// A store, theme or l10n left null is replaced by the shared instance, and a missing reveal by one
// made below; a missing pins is looked up only when a pin is asked for. Store, theme and l10n are
// used for the sheet's whole life, so any passed in must outlive it.
CaptureHistorySheetView::CaptureHistorySheetView(EditImage onEditImage, std::function<void()> onClose,
                                                 Services services, QWidget* parent)
    : QWidget(parent), store_(services.store ? *services.store : CaptureHistoryStore::shared()),
      theme_(services.theme ? *services.theme : ThemeManager::shared()),
      l10n_(services.l10n ? *services.l10n : LocalizationCenter::shared()), pins_(services.pins),
      reveal_(services.reveal), onEditImage_(std::move(onEditImage)), onClose_(std::move(onClose)),
      toolTheme_(ToolTheme::forKey(ToolThemeKey::screenshot))
{
    // This one is a child of the sheet and goes with it; one passed in is not given a new parent.
    if (!reveal_)
        reveal_ = new FileManagerReveal(QDBusConnection::sessionBus(), {}, this);
    // Must come first: the slots connected next and the three calls after them use the widgets
    // made here.
    build();
    connect(&store_, &CaptureHistoryStore::itemsChanged, this, &CaptureHistorySheetView::rebuild);
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &CaptureHistorySheetView::applyTexts);
    connect(&theme_, &ThemeManager::themeChanged, this, &CaptureHistorySheetView::applyTheme);
    // The signal reports only later changes, so the captures already stored are brought in here.
    rebuild();
    applyTheme();
    applyTexts();
}

CaptureHistorySheetView::~CaptureHistorySheetView() = default;

// A load that fails gives a null image, which Edit, Pin and Copy take as nothing to do.
QImage CaptureHistorySheetView::loadImage(const QString& path)
{
    ImageLoadLimits limits;
    limits.maxPixels = CaptureHistoryStore::maxDecodedPixels;
    return loadBoundedImage(path, limits).value_or(QImage());
}

// Creates the widgets once and leaves their texts to applyTexts() and rebuild() and their fonts to
// applyTheme(). Cards are not made here, since they depend on the store's items.
void CaptureHistorySheetView::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    badge_ = new ToolIconBadge(QStringLiteral("clock.arrow.circlepath"), toolTheme_, 32, false, theme_, this);
    header->addWidget(badge_, 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    title_ = new QLabel(this);
    subtitle_ = new QLabel(this);
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
    header->addLayout(titles);
    header->addStretch(1);
    clearAll_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, StatusColors::red(ColorScheme::light), false},
                                 theme_, this);
    clearAll_->setControlSize(StudioControlSize::small);
    // At once and without asking.
    connect(clearAll_, &QAbstractButton::clicked, &store_, &CaptureHistoryStore::clearAll);
    header->addWidget(clearAll_, 0, Qt::AlignVCenter);
    done_ = new StudioButton(QString(), StudioPrimaryButtonStyle{toolTheme_, false}, theme_, this);
    done_->setControlSize(StudioControlSize::small);
    // The sheet does not close itself; that is left to the callback, which may be empty.
    connect(done_, &QAbstractButton::clicked, this, [this] {
        if (onClose_)
            onClose_();
    });
    header->addWidget(done_, 0, Qt::AlignVCenter);
    column->addLayout(header);

    divider_ = new QWidget(this);
    divider_->setFixedHeight(1);
    // A plain QWidget paints its Window colour only with this on; applyTheme() sets that colour.
    divider_->setAutoFillBackground(true);
    column->addWidget(divider_);

    stack_ = new QStackedLayout;
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The grid widget follows the viewport's width, while its height comes from the minimum that
    // layoutCards() sets.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so the viewport's width, and with it the number of columns, stays the same
    // when the rows outgrow the view.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->viewport()->setAutoFillBackground(false);
    grid_ = new QWidget;
    scroll_->setWidget(grid_);
    // Has to follow setWidget(), which turns the background fill on.
    grid_->setAutoFillBackground(false);
    // The viewport's width is what the cards must fill, so eventFilter() watches its resizes and
    // not the sheet's.
    scroll_->viewport()->installEventFilter(this);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CaptureHistorySheetView::scheduleThumbnailLoads);
    stack_->addWidget(scroll_);

    empty_ = new QWidget(this);
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->setSpacing(10);
    emptyColumn->addStretch(1);
    emptySymbol_ = new StudioSymbolView(QStringLiteral("photo.on.rectangle.angled"), 32, empty_);
    emptyColumn->addWidget(emptySymbol_, 0, Qt::AlignHCenter);
    emptyTitle_ = new QLabel(empty_);
    emptyTitle_->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyTitle_);
    emptyMessage_ = new QLabel(empty_);
    emptyMessage_->setAlignment(Qt::AlignCenter);
    emptyMessage_->setWordWrap(true);
    emptyColumn->addWidget(emptyMessage_);
    emptyColumn->addStretch(1);
    stack_->addWidget(empty_);
    column->addLayout(stack_, 1);
}

// Brings the cards in line with the store. take() removes each reused card from cards_, so what is
// left there at the end has no item any more: when A, B, C becomes D, A, B, a card is made for D,
// A and B move to kept, and C is deleted. This relies on ids being unique in the store.
void CaptureHistorySheetView::rebuild()
{
    const QList<CaptureHistoryItem>& items = store_.items();
    QHash<QUuid, CaptureHistoryCard*> kept;
    // Keeps the store's order, which a QHash does not.
    order_.clear();
    for (const CaptureHistoryItem& item : items) {
        CaptureHistoryCard* card = cards_.take(item.id);
        if (!card) {
            card = new CaptureHistoryCard(item, store_.filePath(item), toolTheme_, theme_, l10n_, grid_);
            // The lambdas hold copies of the item or its id, because the loop's reference points
            // into the store's list, which can change before a click.
            connect(card, &CaptureHistoryCard::editRequested, this, [this, item] { edit(item); });
            connect(card, &CaptureHistoryCard::pinRequested, this, [this, item] { pin(item); });
            connect(card, &CaptureHistoryCard::copyRequested, this, [this, item] { copy(item); });
            connect(card, &CaptureHistoryCard::revealRequested, this, [this, item] { reveal(item); });
            connect(card, &CaptureHistoryCard::deleteRequested, this, [this, id = item.id] { store_.remove(id); });
            card->setCopied(copiedID_ == item.id);
            // A child added to a parent that is already visible stays hidden until it is shown.
            card->show();
        }
        kept.insert(item.id, card);
        order_.append(item.id);
    }
    // What is left went from the history.
    qDeleteAll(cards_);
    cards_ = std::move(kept);

    const bool empty = items.isEmpty();
    stack_->setCurrentWidget(empty ? empty_ : static_cast<QWidget*>(scroll_));
    clearAll_->setVisible(!empty);
    subtitle_->setText(countText(l10n_, BRIMORA_TEXT("%n recent screenshot(s) stored on disk"), qint64(items.size())));
    layoutCards();
}

void CaptureHistorySheetView::applyTexts()
{
    title_->setText(l10n_.localized(QStringLiteral("Capture History")));
    // Also set in rebuild(), since the count and the language change independently.
    subtitle_->setText(countText(l10n_, BRIMORA_TEXT("%n recent screenshot(s) stored on disk"),
                                 qint64(store_.items().size())));
    clearAll_->setText(l10n_.localized(QStringLiteral("Clear All")));
    done_->setText(l10n_.localized(QStringLiteral("Done")));
    emptyTitle_->setText(l10n_.localized(QStringLiteral("No captures yet")));
    emptyMessage_->setText(l10n_.localized(
        QStringLiteral("Screenshots you take with Brimora appear here automatically without consuming RAM.")));
    for (CaptureHistoryCard* card : std::as_const(cards_))
        card->applyTexts();
    clearAll_->updateGeometry();
    done_->updateGeometry();
    // New texts can change the cards' size hints, and with them the common card height.
    layoutCards();
}

void CaptureHistorySheetView::applyTheme()
{
    const ColorScheme scheme = theme_.preferredColorScheme();
    const double scale = theme_.fontScale();
    const QColor primary = palette().color(QPalette::WindowText);
    const QColor secondary = StudioControlColors::secondary(primary, scheme);
    // Changes one role in a copy of the label's palette, so its other colours stay as they are.
    auto colour = [](QLabel* label, const QColor& color) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, color);
        label->setPalette(p);
    };
    title_->setFont(studioFont(StudioTextStyle::cardTitle, scale));
    subtitle_->setFont(studioFont(StudioTextStyle::caption, scale));
    colour(subtitle_, secondary);
    emptyTitle_->setFont(studioFont(StudioTextStyle::rowTitle, scale, QFont::DemiBold));
    emptyMessage_->setFont(studioFont(StudioTextStyle::caption, scale));
    colour(emptyMessage_, secondary);
    // The cast relies on build() having put a StudioSymbolView here. 32 is the side given there,
    // now scaled with the font.
    static_cast<StudioSymbolView*>(emptySymbol_)->setSide(32 * scale);
    static_cast<StudioSymbolView*>(emptySymbol_)->setColor(withAlpha(toolTheme_.primary, 0.75));
    QPalette line = divider_->palette();
    line.setColor(QPalette::Window, withAlpha(studioSeparatorColor(), 0.4));
    divider_->setPalette(line);
    for (CaptureHistoryCard* card : std::as_const(cards_))
        card->applyTheme();
    layoutCards();
}

bool CaptureHistorySheetView::showsEmptyState() const { return stack_->currentWidget() == empty_; }

// Cards in the order shown. order_ and cards_ must hold the same ids, as rebuild() leaves them, or
// the list would contain null pointers.
QList<CaptureHistoryCard*> CaptureHistorySheetView::cards() const
{
    QList<CaptureHistoryCard*> ordered;
    for (const QUuid& id : order_)
        ordered.append(cards_.value(id));
    return ordered;
}

QString CaptureHistorySheetView::subtitleText() const { return subtitle_->text(); }
QString CaptureHistorySheetView::emptyTitleText() const { return emptyTitle_->text(); }

bool CaptureHistorySheetView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        layoutCards();
    // The resize is only observed and passed on, so the viewport still handles it.
    return QWidget::eventFilter(watched, event);
}

// Thumbnail passes do nothing while the sheet is hidden, so showing it has to schedule a new one,
// which layoutCards() does.
void CaptureHistorySheetView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    layoutCards();
}

void CaptureHistorySheetView::layoutCards()
{
    const int width = scroll_->viewport()->width() - 2 * gridMargin;
    const CaptureHistoryGrid grid = captureHistoryGrid(width);
    // Every card gets the height of the tallest, so a row's position is a plain multiple of one
    // number.
    int cardHeight = 0;
    for (CaptureHistoryCard* card : std::as_const(cards_))
        cardHeight = std::max(cardHeight, card->sizeHint().height());
    // Rounds up: 7 cards in 3 columns give (7 + 2) / 3 = 3 rows. With cards 180 high the grid is
    // then 3 × 190 − 10 + 4 = 564 high, without a gap after the last row and with the margin above
    // and below. No rows would come out as −6, hence the separate 0.
    const int rows = (int(order_.size()) + grid.columns - 1) / grid.columns;
    grid_->setMinimumHeight(rows == 0 ? 0 : rows * (cardHeight + CaptureHistoryGrid::spacing)
                                              - CaptureHistoryGrid::spacing + 2 * gridMargin);
    for (int i = 0; i < order_.size(); ++i)
        cards_.value(order_[i])->setGeometry(
            captureHistoryCardFrame(grid, i, cardHeight).translated(gridMargin, gridMargin));
    // Moved or resized cards can come near the viewport without any scrolling.
    scheduleThumbnailLoads();
}

void CaptureHistorySheetView::scheduleThumbnailLoads()
{
    // Many scroll and resize events before the timer fires end in a single pass.
    if (loadsScheduled_)
        return;
    loadsScheduled_ = true;
    // One pass after the layout and scroll position have settled.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the pass, so a request made during it schedules another one.
        loadsScheduled_ = false;
        loadVisibleThumbnails();
    });
}

void CaptureHistorySheetView::loadVisibleThumbnails()
{
    if (!isVisible() || showsEmptyState())
        return;
    // What the viewport shows, and a little beyond it, in the grid's coordinates.
    const QRect viewport = scroll_->viewport()->rect().translated(0, scroll_->verticalScrollBar()->value());
    // Half a viewport more on each side: at scroll position 1000 with a height of 400 this covers
    // 800 to 1600.
    const QRect near = viewport.adjusted(0, -viewport.height() / 2, 0, viewport.height() / 2);
    for (CaptureHistoryCard* card : std::as_const(cards_)) {
        // A card can be near in many passes, so load() has to cope with being called again.
        if (card->geometry().intersects(near))
            card->thumbnailView()->load();
    }
}

void CaptureHistorySheetView::edit(const CaptureHistoryItem& item)
{
    // Translated now, so that the callback needs nothing from the sheet.
    const QString label = l10n_.localized(item.sourceLabel);
    // The load still reaches the callback when the sheet has gone meanwhile (Edit, then Done at once).
    thenOnGui(loadInBackground(store_.filePath(item)), [onEdit = onEditImage_, label](const QImage& image) {
        if (!image.isNull() && onEdit)
            onEdit(image, label);
    });
}

void CaptureHistorySheetView::pin(const CaptureHistoryItem& item)
{
    // The callback does without the sheet, as in edit(), but the manager could go during the load;
    // the QPointer is then null and nothing is pinned.
    const QPointer<PinnedScreenshotManager> pins(pins_ ? pins_ : &PinnedScreenshotManager::shared());
    thenOnGui(loadInBackground(store_.filePath(item)), [pins](const QImage& image) {
        if (!image.isNull() && pins)
            pins->pin(image);
    });
}

void CaptureHistorySheetView::copy(const CaptureHistoryItem& item)
{
    // This callback uses the sheet itself, so unlike those of Edit and Pin it is tied to the
    // sheet's life. The id is copied, as the item may be gone from the store by then.
    thenWhileAlive(loadInBackground(store_.filePath(item)), this, [this, id = item.id](const QImage& image) {
        if (!image.isNull())
            copyToClipboard(image, id);
    });
}

void CaptureHistorySheetView::copyToClipboard(const QImage& image, const QUuid& id)
{
    // The checkmark says the picture is on the clipboard, so it waits for the write.
    ScreenCaptureHelper::copyImageToClipboard(image, [self = QPointer(this), id](bool copied) {
        // self is null when the sheet was destroyed before the clipboard write reported back.
        if (!self || !copied)
            return;
        self->setCopiedID(id);
        // The sheet is the timer's context, so the call is dropped when the sheet is destroyed,
        // and self needs no test inside.
        QTimer::singleShot(copiedFlagMs, self.data(), [self, id] { self->clearCopiedFlag(id); });
    });
}

// One id serves the whole sheet, so copying B takes the checkmark away from A. An empty id equals
// no card's id and clears them all.
void CaptureHistorySheetView::setCopiedID(std::optional<QUuid> id)
{
    copiedID_ = id;
    for (CaptureHistoryCard* card : std::as_const(cards_))
        card->setCopied(card->item().id == copiedID_);
}

// When A is copied and then B, A's timer finds B's id here and leaves the checkmark for B's timer
// to clear.
void CaptureHistorySheetView::clearCopiedFlag(const QUuid& id)
{
    // A later Copy owns the flag now; only its own timer clears it.
    if (copiedID_ == id)
        setCopiedID(std::nullopt);
}

void CaptureHistorySheetView::reveal(const CaptureHistoryItem& item)
{
    // The constructor made sure that reveal_ is set, so it is not tested here.
    reveal_->showItems({QUrl::fromLocalFile(store_.filePath(item))});
}
