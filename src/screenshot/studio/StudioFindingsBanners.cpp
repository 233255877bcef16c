/*
 * Shows sensitive findings and barcodes as two tinted cards, each with a header line above a row
 * of chips that scrolls sideways. The banners read the results in the page's store and send clicks
 * to the page's finding actions; those change the results, and the change signal leads back to
 * refresh. A refresh rebuilds all the chips instead of comparing old and new ones. The chip row
 * always ends in a stretch, on which both inserting and clearing rely.
 */
#include "screenshot/studio/StudioFindingsBanners.h"

#include "screenshot/studio/ScreenshotStudioStore.h"
#include "screenshot/studio/ScreenshotStudioView.h"
#include "screenshot/studio/StudioToolbarControls.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/pages/StatusColors.h"
#include "ui/pages/TintedPanel.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>

namespace {

constexpr double cardRadius = 8;
constexpr int cardMargin = 8;
constexpr int rowSpacing = 6;
constexpr double barcodeChipRadius = 7;

// A row of chips that scrolls sideways without showing scroll bars.
QScrollArea* chipScroller(QHBoxLayout*& row, int spacing, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the content fill the viewport when the chips are narrower than it, so that the stretch
    // has room to push them to the leading side.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    // Handed back through the reference parameter, because the caller adds its chips to this row
    // later.
    row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    // Must stay the last item: clearChips spares it, and the refresh methods insert in front of
    // it.
    row->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

// Removes the chips before the trailing stretch.
void clearChips(QHBoxLayout* row)
{
    // Stops at one item, the stretch. The first item is taken each time, so the row shrinks from
    // the front.
    while (row->count() > 1) {
        QLayoutItem* item = row->takeAt(0);
        // Later: the chip may be the one whose click is running now.
        if (QWidget* widget = item->widget()) {
            // The chip lives on until control returns to the event loop; hidden, it does not show
            // among the new chips.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands over the layout item, which must be deleted here. That does not delete the
        // widget it refers to.
        delete item;
    }
}

// Pins the scroller to the height its content asks for, as a scroll area does not follow that by
// itself. It has to run after the chips are inserted, and again whenever the font or the texts
// change.
void fitHeight(QScrollArea* scroll)
{
    scroll->setFixedHeight(scroll->widget()->sizeHint().height());
}

QHBoxLayout* headerRow(QVBoxLayout* column)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    column->addLayout(row);
    return row;
}

QVBoxLayout* cardColumn(QWidget* card)
{
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(cardMargin, cardMargin, cardMargin, cardMargin);
    column->setSpacing(rowSpacing);
    return column;
}

// The text is left empty for the caller to set. This overload and the next differ only in the
// style they take.
StudioButton* miniButton(const StudioSecondaryButtonStyle& style, ThemeManager& themeManager, QWidget* parent)
{
    auto* button = new StudioButton(QString(), style, themeManager, parent);
    button->setControlSize(StudioControlSize::mini);
    return button;
}

StudioButton* miniButton(const StudioPrimaryButtonStyle& style, ThemeManager& themeManager, QWidget* parent)
{
    auto* button = new StudioButton(QString(), style, themeManager, parent);
    button->setControlSize(StudioControlSize::mini);
    return button;
}

// Redact All: orange, with red beside it.
ToolTheme redactTheme() { return StatusColors::toastTheme(StudioTools::orange(), StudioTools::red()); }

// The chip of one barcode: a rounded tint behind its row.
class BarcodeChip : public QWidget {
public:
    BarcodeChip(QColor tint, QWidget* parent)
        : QWidget(parent)
        , tint_(tint)
    {
    }

protected:
    // A widget paints before its children, so the tint lies behind the chip's text and buttons.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintRoundedPanel(painter, rect(), barcodeChipRadius, withAlpha(tint_, 0.08));
    }

private:
    QColor tint_;
};

} // namespace

StudioSymbolLabel::StudioSymbolLabel(const QString& symbol, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // The size of 12 holds only until setLook derives one from the font.
    symbol_ = new StudioSymbolView(symbol, 12, this);
    label_ = new QLabel(this);
    // Markup in the text is shown as typed instead of being rendered.
    label_->setTextFormat(Qt::PlainText);
    row->addWidget(symbol_);
    row->addWidget(label_);
}

void StudioSymbolLabel::setText(const QString& text) { label_->setText(text); }

QString StudioSymbolLabel::text() const { return label_->text(); }

// Gives text and symbol one colour and fits the symbol to the font, so the pair stays in
// proportion when the font scale changes.
void StudioSymbolLabel::setLook(const QFont& font, const QColor& color)
{
    label_->setFont(font);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, color);
    label_->setPalette(palette);
    symbol_->setColor(color);
    // Slightly smaller than the line: a font height of 20 gives a symbol side of 17.
    symbol_->setSide(QFontMetricsF(font).height() * 0.85);
}

StudioBannerCard::StudioBannerCard(QColor tint, double fillOpacity, double strokeOpacity, QWidget* parent)
    : QWidget(parent)
    , tint_(tint)
    , fillOpacity_(fillOpacity)
    , strokeOpacity_(strokeOpacity)
{
}

void StudioBannerCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintRoundedPanel(painter, rect(), cardRadius, withAlpha(tint_, fillOpacity_), withAlpha(tint_, strokeOpacity_));
}

// Keeps references to the page and to the results in its store, so both must outlive the banner.
// The widgets are created without texts, which refresh sets.
StudioPrivateDataBanner::StudioPrivateDataBanner(ScreenshotStudioView& page, ThemeManager& themeManager,
                                                 LocalizationCenter& l10n, QWidget* parent)
    : StudioBannerCard(StudioTools::orange(), 0.10, 0.30, parent), page_(page), results_(page.store().results()),
      themeManager_(themeManager), l10n_(l10n)
{
    auto* column = cardColumn(this);
    QHBoxLayout* header = headerRow(column);
    header_ = new StudioSymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), this);
    redactAll_ = miniButton(StudioPrimaryButtonStyle{redactTheme(), false}, themeManager_, this);
    dismiss_ = miniButton(StudioSecondaryButtonStyle{false, StudioTools::orange(), false}, themeManager_, this);
    header->addWidget(header_);
    header->addStretch(1);
    header->addWidget(redactAll_);
    header->addWidget(dismiss_);
    chipScroll_ = chipScroller(chipRow_, 6, this);
    column->addWidget(chipScroll_);

    connect(redactAll_, &QAbstractButton::clicked, this, [this] { page_.findings().redactAllFindings(); });
    connect(dismiss_, &QAbstractButton::clicked, this, [this] { page_.findings().dismissPrivateDataBanner(); });
    // Results, language and theme all affect the chips' text or look, so all three lead to the
    // same full rebuild.
    connect(&results_, &StudioScanResults::sensitiveFindingsChanged, this, &StudioPrivateDataBanner::refresh);
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &StudioPrivateDataBanner::refresh);
    connect(&themeManager_, &ThemeManager::themeChanged, this, &StudioPrivateDataBanner::refresh);
    // The signals tell only of later changes; this call shows what the store already holds.
    refresh();
}

QString StudioPrivateDataBanner::headerText() const { return header_->text(); }

// Sets the header's look and texts, then replaces the chips. It may run in the middle of a chip's
// own click, because redacting a finding changes the list; clearChips allows for that by deleting
// later.
void StudioPrivateDataBanner::refresh()
{
    // A reference into the store's list, so nothing in this method may change the findings while
    // the loop runs.
    const std::vector<SensitiveFinding>& findings = results_.sensitiveFindings();
    const auto count = static_cast<qint64>(findings.size());
    header_->setLook(studioFont(StudioTextStyle::caption, themeManager_.fontScale(), QFont::DemiBold),
                     StudioTools::orange());
    header_->setText(countText(l10n_, BRIMORA_TEXT("Found %n sensitive item(s)"), count));
    redactAll_->setText(formatText(l10n_.localized(QStringLiteral("Redact All (%d)")), {count}));
    dismiss_->setText(l10n_.localized(QStringLiteral("Dismiss")));

    clearChips(chipRow_);
    // These pointers refer to the chips just marked for deletion, so they must go with them.
    chips_.clear();
    QWidget* content = chipScroll_->widget();
    for (const SensitiveFinding& finding : findings) {
        StudioButton* chip =
            miniButton(StudioSecondaryButtonStyle{false, StudioTools::orange(), false}, themeManager_, content);
        chip->setText(page_.findings().findingLabel(finding));
        // The finding is captured as a copy. redactFinding replaces the list it came from, and
        // needs its id while doing so.
        connect(chip, &QAbstractButton::clicked, this, [this, finding] { page_.findings().redactFinding(finding); });
        // The last index belongs to the stretch, so each chip goes in just before it and the order
        // of the findings is kept: with two chips the count is 3 and the next goes in at 2.
        chipRow_->insertWidget(chipRow_->count() - 1, chip);
        chips_.append(chip);
    }
    fitHeight(chipScroll_);
}

// The base class is initialized first, so theme.primary is read before the theme is moved into
// theme_. The body must use theme_, as the parameter has been moved from by then.
StudioBarcodeBanner::StudioBarcodeBanner(ScreenshotStudioView& page, ThemeManager& themeManager,
                                         LocalizationCenter& l10n, ToolTheme theme, QWidget* parent)
    : StudioBannerCard(theme.primary, 0.08, 0.25, parent), page_(page), results_(page.store().results()),
      themeManager_(themeManager), l10n_(l10n), theme_(std::move(theme))
{
    auto* column = cardColumn(this);
    QHBoxLayout* header = headerRow(column);
    header_ = new StudioSymbolLabel(QStringLiteral("qrcode.viewfinder"), this);
    dismiss_ = miniButton(StudioSecondaryButtonStyle{false, theme_.primary, false}, themeManager_, this);
    header->addWidget(header_);
    header->addStretch(1);
    header->addWidget(dismiss_);
    chipScroll_ = chipScroller(chipRow_, 8, this);
    column->addWidget(chipScroll_);

    connect(dismiss_, &QAbstractButton::clicked, this, [this] { page_.findings().dismissBarcodeBanner(); });
    connect(&results_, &StudioScanResults::detectedBarcodesChanged, this, &StudioBarcodeBanner::refresh);
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &StudioBarcodeBanner::refresh);
    connect(&themeManager_, &ThemeManager::themeChanged, this, &StudioBarcodeBanner::refresh);
    refresh();
}

QString StudioBarcodeBanner::headerText() const { return header_->text(); }

// Builds the chip for one barcode and also appends its parts to chips_, so a call has a lasting
// effect beyond the returned widget. The parent owns the chip; the caller places it in the row.
QWidget* StudioBarcodeBanner::makeChip(const DetectedBarcode& barcode, QWidget* parent)
{
    auto* chip = new BarcodeChip(theme_.primary, parent);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(5);
    Chip parts;
    parts.text = new QLabel(barcode.displayText(), chip);
    // The text comes from a scanned code and could contain markup; plain text shows it literally.
    parts.text->setTextFormat(Qt::PlainText);
    parts.text->setFont(studioFont(StudioTextStyle::micro, themeManager_.fontScale(), {}, StudioFontDesign::monospaced));
    row->addWidget(parts.text);
    // Only a barcode that yields a link gets the open button; the copy button is made for every
    // one.
    if (const std::optional<QUrl> link = barcode.linkURL()) {
        parts.openLink = miniButton(StudioPrimaryButtonStyle{theme_, false}, themeManager_, chip);
        parts.openLink->setText(l10n_.localized(QStringLiteral("Open Link")));
        connect(parts.openLink, &QAbstractButton::clicked, this,
                [this, url = *link] { page_.findings().openBarcodeLink(url); });
        row->addWidget(parts.openLink);
    }
    parts.copy = miniButton(StudioSecondaryButtonStyle{false, theme_.primary, false}, themeManager_, chip);
    parts.copy->setText(l10n_.localized(QStringLiteral("Copy")));
    // The barcode is captured by value, so the click does not depend on the store's list still
    // holding it.
    connect(parts.copy, &QAbstractButton::clicked, this,
            [this, barcode] { page_.findings().copyBarcodePayload(barcode); });
    row->addWidget(parts.copy);
    chips_.append(parts);
    return chip;
}

// Works like the private-data banner's refresh, except that the chips also hold translated button
// texts and the theme's fonts, all set anew in makeChip.
void StudioBarcodeBanner::refresh()
{
    const std::vector<DetectedBarcode>& barcodes = results_.detectedBarcodes();
    header_->setLook(studioFont(StudioTextStyle::caption, themeManager_.fontScale(), QFont::DemiBold), theme_.primary);
    header_->setText(countText(l10n_, BRIMORA_TEXT("Found %n QR / barcode(s)"), static_cast<qint64>(barcodes.size())));
    dismiss_->setText(l10n_.localized(QStringLiteral("Dismiss")));

    clearChips(chipRow_);
    // Must come before the loop, since makeChip appends to this list.
    chips_.clear();
    for (const DetectedBarcode& barcode : barcodes)
        chipRow_->insertWidget(chipRow_->count() - 1, makeChip(barcode, chipScroll_->widget()));
    fitHeight(chipScroll_);
}
