/*
 * Shows one cleanup finding as a header with a checkbox, badge and size, and below it, when
 * expanded, a list of its items. setState() stores what the owner passes in, rebuilds widgets
 * where the structure differs and ends with refreshInclusion(), which brings checks, chevron and
 * size in line. Clicks on the checkboxes, the chevron and the bulk buttons go to the owner through
 * callbacks_ and leave the stored state alone until the next setState(). Only showAllItems_, the
 * long-list switch, is changed by the card itself.
 */
#include "tools/disk/pages/CleanupFindingCard.h"

#include "framework/ByteCountFormatter.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/ThemeManager.h"
#include "tools/disk/pages/DiskPagePieces.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/controls/ToolIconBadge.h"
#include "ui/pages/CapsuleLabel.h"
#include "ui/pages/ElidedLabel.h"
#include "ui/pages/PlainSymbolButton.h"
#include "ui/pages/StatusColors.h"

#include <QCheckBox>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Shared by the item rows and the show-all button, so that both line up at the same indent.
constexpr int kRowLeadingPadding = 28;

qint64 sumOfSizes(const QList<CleanupItem>& items)
{
    qint64 total = 0;
    for (const CleanupItem& item : items)
        total += item.size;
    return total;
}

// Sets a box from code without emitting toggled. The handlers on these boxes call the owner, so an
// unblocked change would come back as if the user had clicked. The blocker lifts itself at the end
// of the scope.
void setChecked(QCheckBox* box, bool checked)
{
    if (box->isChecked() == checked)
        return;
    const QSignalBlocker quiet(box);
    box->setChecked(checked);
}

} // namespace

// The header is built at once, from a default finding, because refreshInclusion() uses its widgets
// without null checks. The item section waits for a setState() that expands a finding with items.
CleanupFindingCard::CleanupFindingCard(ToolTheme theme, Callbacks callbacks, ThemeManager& themeManager,
                                       LocalizationCenter& l10n, QWidget* parent)
    : StudioCard(std::nullopt, std::nullopt, theme.primary, 12, themeManager, parent)
    , theme_(std::move(theme))
    , callbacks_(std::move(callbacks))
    , themeManager_(themeManager)
    , l10n_(l10n)
{
    contentLayout()->setSpacing(10);
    rebuildHeader();
}

qint64 CleanupFindingCard::includedBytes() const { return sumOfSizes(includedItems(finding_.items, excluded_)); }

// A size of 0 bytes gets the secondary colour, so a finding with nothing left to clean looks
// muted; from 1 byte on it is primary.
QColor CleanupFindingCard::sizeColor() const
{
    return includedBytes() >= 1 ? StudioControlColors::primaryOf(*this) : StudioControlColors::secondaryOf(*this);
}

void CleanupFindingCard::setState(const CleanupFinding& finding, bool isSelected, bool isExpanded,
                                  const QSet<QUrl>& excluded)
{
    // Both comparisons must come before the members are overwritten, or they would compare the new
    // values with themselves. When only the selection or the exclusions differ, no widget is
    // replaced, so the list keeps its scroll position and focus.
    const bool structureChanged = finding != finding_ || isExpanded != isExpanded_;
    const bool categoryChanged = finding.category != finding_.category || finding.unreadable != finding_.unreadable;
    finding_ = finding;
    isSelected_ = isSelected;
    isExpanded_ = isExpanded;
    excluded_ = excluded;
    if (categoryChanged)
        rebuildHeader();
    if (structureChanged)
        rebuildSection();
    refreshInclusion();
}

// The wording is set while the widgets are built, so a new language needs a rebuild.
// refreshInclusion() must come last, because the chevron's name and the size text are set only
// there.
void CleanupFindingCard::applyTexts()
{
    rebuildHeader();
    rebuildSection();
    refreshInclusion();
}

void CleanupFindingCard::rebuildHeader()
{
    const double scale = themeManager_.fontScale();
    // The rebuild can run inside a click on one of the header's own controls, when the owner
    // answers a callback with setState(). deleteLater() keeps the sender alive until its handler
    // has returned, and hide() takes the old header out of view and layout meanwhile.
    if (header_) {
        header_->hide();
        header_->deleteLater();
    }
    header_ = new QWidget(this);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    const QString title = l10n_.localized(finding_.category.title);
    selectionBox_ = new QCheckBox(header_);
    selectionBox_->setAccessibleName(title);
    // Set before the connection below is made, so the starting value does not reach the owner as a
    // user's choice.
    selectionBox_->setChecked(isSelected_);
    QPalette tint = selectionBox_->palette();
    tint.setColor(QPalette::Highlight, theme_.primary);
    selectionBox_->setPalette(tint);
    connect(selectionBox_, &QCheckBox::toggled, this, [this](bool on) {
        if (callbacks_.onToggleSelect)
            callbacks_.onToggleSelect(on);
    });
    row->addWidget(selectionBox_);

    // Its symbol, name and state follow the owner's expansion (refreshInclusion()).
    chevron_ = new PlainSymbolButton(QStringLiteral("chevron.right"),
                                     logicalPixelSize(studioFont(StudioTextStyle::caption, scale)), 16, header_);
    // Does not flip isExpanded_; the card opens or closes when the owner passes the new value to
    // setState().
    connect(chevron_, &QAbstractButton::clicked, this, [this] {
        if (callbacks_.onToggleExpand)
            callbacks_.onToggleExpand();
    });
    row->addWidget(chevron_);

    row->addWidget(new ToolIconBadge(finding_.category.symbol, theme_, 30, false, themeManager_, header_));

    auto* titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(2);
    auto* flowBox = new QWidget(header_);
    auto* flow = new StudioFlowLayout(6, 4, StudioFlowLayout::Alignment::leading, flowBox);
    flow->setContentsMargins(0, 0, 0, 0);
    QLabel* name = DiskPagePieces::label(flowBox, studioFont(StudioTextStyle::cardTitle, scale),
                                         StudioControlColors::primaryOf(*this));
    name->setText(title);
    flow->addWidget(name);

    // The removal kind decides both word and colour: permanent removal is orange, and any other
    // kind reads "Trash" in blue.
    const bool permanent = finding_.category.removal == CleanupCategory::Removal::permanent;
    QLabel* removal = DiskPagePieces::capsule(flowBox, studioFont(StudioTextStyle::micro, scale, QFont::DemiBold), 0.14);
    removal->setText(permanent ? l10n_.localized(QStringLiteral("Permanent")) : l10n_.localized(QStringLiteral("Trash")));
    DiskPagePieces::setCapsuleColor(removal, permanent ? StatusColors::orange(colorScheme()) : StatusColors::blue(colorScheme()),
                                    0.14);
    flow->addWidget(removal);

    count_ = DiskPagePieces::label(flowBox, studioFont(StudioTextStyle::micro, scale));
    count_->setText(countText(l10n_, QStringLiteral("%n item(s)"), finding_.items.size()));
    flow->addWidget(count_);

    // The permission link exists only while there are unreadable entries. Clearing the pointer
    // first keeps it from naming a link of the discarded header.
    protected_ = nullptr;
    if (!finding_.unreadable.isEmpty()) {
        // The colours are passed as functions of the widget, so the label can work them out from
        // its own scheme instead of keeping one fixed at build time.
        const auto orange = [](const QWidget& w) { return StatusColors::orange(StudioControlColors::colorSchemeOf(w)); };
        auto* link = new CapsuleLabel(
            QString(),
            formatText(l10n_.localized(QStringLiteral("%d unreadable — needs permission")),
                       {qint64(finding_.unreadable.size())}),
            {orange, {}, [orange](const QWidget& w) { return withAlpha(orange(w), 0.14); }, {}, QMarginsF(7, 2, 7, 2)},
            flowBox);
        link->setFont(studioFont(StudioTextStyle::micro, scale, QFont::DemiBold));
        link->setClickable(true);
        connect(link, &QAbstractButton::clicked, this, [this] { openFullDiskAccessSettings(this); });
        protected_ = link;
        flow->addWidget(link);
    }
    titleBlock->addWidget(flowBox);
    QLabel* detail = DiskPagePieces::label(header_, studioFont(StudioTextStyle::caption, scale));
    detail->setWordWrap(true);
    detail->setText(l10n_.localized(finding_.category.detail));
    titleBlock->addWidget(detail);
    row->addLayout(titleBlock, 1);

    // Left without text here; refreshInclusion() fills in the size and its colour.
    size_ = DiskPagePieces::label(header_, studioFont(StudioTextStyle::rowTitle, scale, QFont::DemiBold, {}, true));
    size_->setObjectName(QStringLiteral("includedSize"));
    row->addWidget(size_, 0, Qt::AlignVCenter);

    // Index 0 keeps a rebuilt header above an item section that is already in the layout.
    contentLayout()->insertWidget(0, header_);
}

// Discards the item list and builds it again if the card is expanded and has items. It sets row
// checks from excluded_ but not the header's state, so callers run refreshInclusion() afterwards.
void CleanupFindingCard::rebuildSection()
{
    // The show-all button lives inside section_ and its handler calls this method, so an immediate
    // delete would destroy the button in the middle of its own click.
    if (section_) {
        section_->hide();
        section_->deleteLater();
    }
    // All pointers into the old section are cleared before the early return, so a collapsed card
    // holds none to widgets about to be deleted.
    section_ = nullptr;
    itemBoxes_.clear();
    revealButtons_.clear();
    hiddenNote_ = nullptr;
    showAll_ = nullptr;
    scroll_ = nullptr;
    selectAll_ = nullptr;
    deselectAll_ = nullptr;
    if (!isExpanded_ || finding_.items.isEmpty())
        return;

    const double scale = themeManager_.fontScale();
    const qsizetype count = finding_.items.size();
    // A count equal to visibleRowLimit is not long: all rows fit, and neither the note nor the
    // show-all button appears.
    const bool isLong = count > visibleRowLimit;
    section_ = new QWidget(this);
    auto* layout = new QVBoxLayout(section_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* divider = new QFrame(section_);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    // The line is painted as the frame's own background, hence the Window role and the auto-fill.
    // Its opacity is 0.12 * 0.4 = 0.048, about 5% of the primary colour.
    line.setColor(QPalette::Window, withAlpha(StudioControlColors::primaryOf(*this), 0.12 * 0.4));
    divider->setPalette(line);
    layout->addWidget(divider);

    auto* bulk = new QHBoxLayout;
    bulk->setSpacing(8);
    selectAll_ = new StudioButton(l10n_.localized(QStringLiteral("Select All")),
                                  StudioSecondaryButtonStyle{false, theme_.primary, false}, themeManager_, section_);
    selectAll_->setControlSize(StudioControlSize::mini);
    connect(selectAll_, &QAbstractButton::clicked, this, [this] { setAllExcluded(false); });
    bulk->addWidget(selectAll_);
    deselectAll_ = new StudioButton(l10n_.localized(QStringLiteral("Deselect All")),
                                    StudioSecondaryButtonStyle{false, StudioControlColors::secondaryOf(*this), false},
                                    themeManager_, section_);
    deselectAll_->setControlSize(StudioControlSize::mini);
    connect(deselectAll_, &QAbstractButton::clicked, this, [this] { setAllExcluded(true); });
    bulk->addWidget(deselectAll_);
    bulk->addStretch(1);
    // Exclusion is kept by URL and not by visible row, so items beyond the limit still count
    // towards the cleanup. The note tells the user so while they are out of sight.
    if (isLong && !showAllItems_) {
        hiddenNote_ = DiskPagePieces::label(section_, studioFont(StudioTextStyle::micro, scale),
                                           StatusColors::orange(colorScheme()));
        hiddenNote_->setText(countText(l10n_, BRIMORA_TEXT("%n hidden item(s) still included in cleanup until unchecked."),
                                       qint64(count - visibleRowLimit)));
        bulk->addWidget(hiddenNote_);
    }
    layout->addLayout(bulk);

    // Created without a parent because its place depends on the branch below: the scroll area
    // takes ownership in setWidget(), or section_ becomes the parent.
    auto* rows = new QWidget;
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(5);
    const qsizetype shown = showAllItems_ ? count : std::min<qsizetype>(count, visibleRowLimit);
    // itemRow() appends a checkbox per call, so going in item order makes itemBoxes_[i] belong to
    // finding_.items[i]. refreshInclusion() relies on that pairing.
    for (qsizetype i = 0; i < shown; ++i)
        rowsLayout->addWidget(itemRow(finding_.items.at(i), rows));
    if (isLong && showAllItems_) {
        scroll_ = new QScrollArea(section_);
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setWidgetResizable(true);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll_->setWidget(rows);
        // Must follow setWidget(), which turns auto-fill on for the widget it is given. With it
        // off here and on the viewport, the card's background shows through.
        rows->setAutoFillBackground(false);
        scroll_->viewport()->setAutoFillBackground(false);
        scroll_->setMaximumHeight(maximumListHeight);
        // The list asks for its full height up to maximumListHeight. Rows taller than that make
        // minimum and maximum equal, which fixes the height and leaves the rest to scrolling.
        scroll_->setMinimumHeight(std::min(maximumListHeight, rows->sizeHint().height()));
        layout->addWidget(scroll_);
    } else {
        rows->setParent(section_);
        layout->addWidget(rows);
    }

    if (isLong) {
        auto* showRow = new QHBoxLayout;
        showRow->setContentsMargins(kRowLeadingPadding, 2, 0, 0);
        // Filled in two steps: countText() handles the %n total, then formatText() puts the hidden
        // count in for %d. If the limit were 50, 62 items would give 62 in all and 12 hidden.
        const QString title = showAllItems_
            ? l10n_.localized(QStringLiteral("Show fewer"))
            : formatText(countText(l10n_, BRIMORA_TEXT("Show all %n item(s) (%d hidden)"), qint64(count)),
                         {qint64(count - visibleRowLimit)});
        showAll_ = new StudioButton(title, StudioSecondaryButtonStyle{false, theme_.primary, false}, themeManager_,
                                    section_);
        showAll_->setControlSize(StudioControlSize::mini);
        // Changes only how many rows are shown, so the owner is not told. The choice outlasts
        // setState() and applies to later rebuilds too.
        connect(showAll_, &QAbstractButton::clicked, this, [this] {
            showAllItems_ = !showAllItems_;
            rebuildSection();
            refreshInclusion();
        });
        showRow->addWidget(showAll_);
        showRow->addStretch(1);
        layout->addLayout(showRow);
    }
    contentLayout()->addWidget(section_);
}

// Builds one row and also records its checkbox and Reveal button in the member lists, so it must
// be called once per shown item and in item order.
QWidget* CleanupFindingCard::itemRow(const CleanupItem& item, QWidget* parent)
{
    const double scale = themeManager_.fontScale();
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(kRowLeadingPadding, 2, 0, 2);
    layout->setSpacing(8);

    const QFileInfo file(item.url.toLocalFile());
    auto* box = new QCheckBox(row);
    box->setAccessibleName(file.fileName());
    box->setChecked(!excluded_.contains(item.url));
    QPalette tint = box->palette();
    tint.setColor(QPalette::Highlight, theme_.primary);
    box->setPalette(tint);
    // Sends the owner a complete changed copy of the exclusion set; excluded_ itself waits for
    // setState(). The URL is captured by value because the item reference may no longer be valid
    // once finding_ is replaced. A checked box means included, so checking removes the URL.
    connect(box, &QCheckBox::toggled, this, [this, url = item.url](bool on) {
        QSet<QUrl> excluded = excluded_;
        if (on)
            excluded.remove(url);
        else
            excluded.insert(url);
        if (callbacks_.setExcludedItemURLs)
            callbacks_.setExcludedItemURLs(excluded);
    });
    itemBoxes_.append(box);
    layout->addWidget(box);

    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    QLabel* name = DiskPagePieces::label(row, studioFont(StudioTextStyle::caption, scale, QFont::Medium),
                                         StudioControlColors::primaryOf(*this));
    name->setText(file.fileName());
    names->addWidget(name);
    auto* detail = new QHBoxLayout;
    detail->setSpacing(6);
    auto* folder = new ElidedLabel(row);
    folder->setFont(studioFont(StudioTextStyle::micro, scale));
    folder->setTone(ElidedLabel::Tone::secondary);
    // Eliding on the left keeps the end of the path readable, where the folders nearest the file
    // are.
    folder->setElideMode(Qt::ElideLeft);
    folder->setText(file.absolutePath());
    detail->addWidget(folder, 1);
    if (item.lastUsed) {
        QLabel* used = DiskPagePieces::label(row, studioFont(StudioTextStyle::micro, scale));
        used->setText(formatText(l10n_.localized(QStringLiteral("· last used %@")),
                                 {l10n_.relativeDateString(*item.lastUsed, QDateTime::currentDateTime())}));
        detail->addWidget(used);
    }
    names->addLayout(detail);
    layout->addLayout(names, 1);

    QLabel* size = DiskPagePieces::label(row, studioFont(StudioTextStyle::caption, scale, {}, {}, true),
                                         StudioControlColors::primaryOf(*this));
    size->setText(sharedByteCountFormatter().string(item.size));
    layout->addWidget(size);

    auto* reveal = new StudioButton(l10n_.localized(QStringLiteral("Reveal")),
                                    StudioSecondaryButtonStyle{false, theme_.primary, false}, themeManager_, row);
    reveal->setControlSize(StudioControlSize::mini);
    // The Reveal buttons all carry the same text, so the path tells them apart for assistive
    // technology.
    reveal->setAccessibleDescription(item.url.toLocalFile());
    connect(reveal, &QAbstractButton::clicked, this, [url = item.url] { revealInFileManager(url); });
    revealButtons_.append(reveal);
    layout->addWidget(reveal);
    return row;
}

// Brings existing widgets in line with the stored state without rebuilding them. It is the last
// step of setState(), applyTexts() and the show-all switch.
void CleanupFindingCard::refreshInclusion()
{
    setChecked(selectionBox_, isSelected_);
    chevron_->setSymbol(isExpanded_ ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
    chevron_->setAccessibleName(isExpanded_ ? l10n_.localized(QStringLiteral("Collapse"))
                                            : l10n_.localized(QStringLiteral("Expand")));
    chevron_->setEnabled(!finding_.items.isEmpty());
    // There can be fewer boxes than items, with none when collapsed and only the first
    // visibleRowLimit in a shortened list, so both bounds are tested.
    for (qsizetype i = 0; i < itemBoxes_.size() && i < finding_.items.size(); ++i)
        setChecked(itemBoxes_[i], !excluded_.contains(finding_.items.at(i).url));
    // The sum runs over the finding's items and not the visible rows, so it also counts included
    // items that are out of sight.
    size_->setText(sharedByteCountFormatter().string(includedBytes()));
    DiskPagePieces::setLabelColor(size_, sizeColor());
}

// Covers the items of this finding, hidden rows included, and leaves other URLs in the set alone.
// With items A and B and an excluded set of A and X, true gives A, B and X, while false gives X.
// The owner gets one call with the final set, not one per item.
void CleanupFindingCard::setAllExcluded(bool excluded)
{
    QSet<QUrl> set = excluded_;
    for (const CleanupItem& item : finding_.items) {
        if (excluded)
            set.insert(item.url);
        else
            set.remove(item.url);
    }
    if (callbacks_.setExcludedItemURLs)
        callbacks_.setExcludedItemURLs(set);
}

// The size label has a colour of its own, which has to be worked out again from the new palette.
// The null test covers a palette change that arrives before the label exists.
void CleanupFindingCard::changeEvent(QEvent* event)
{
    StudioCard::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && size_)
        DiskPagePieces::setLabelColor(size_, sizeColor());
}
