/*
 * Builds the Optimize Images page and keeps it in step with its store. Controls do not update each
 * other: they write to the store, the store signals a change, and refresh() reads the new state
 * back into the widgets. The drop zone and the banner are replaced as whole widgets by their own
 * rebuild methods when their state changes. Texts that depend on the language are set in
 * applyTexts(), which ends in refresh() for the texts that also hold a count. Showing the page
 * fetches the files handed over by navigation.
 */
#include "tools/images/pages/OptimizeImagesView.h"

#include "framework/ToolIDs.h"
#include "navigation/AppNavigation.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "ui/controls/AdaptiveTileGrid.h"
#include "tools/images/pages/OptimizeImagesStore.h"
#include "ui/controls/AccentHighlight.h"
#include "ui/controls/KeptPlace.h"
#include "ui/controls/QueuedFilesCard.h"
#include "ui/controls/StudioActionTile.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioSwitch.h"
#include "ui/drops/DropZone.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kDropPrompt = BRIMORA_TEXT("Drop PNGs, JPEGs, HEICs or TIFFs to optimize or clean");
constexpr double kMinimumTileWidth = 195;
constexpr double kGridSpacing = 10;

struct ModeTileLabel {
    QString title;
    QString subtitle;
    QString symbol;
};

// English titles and subtitles, looked up when shown.
ModeTileLabel modeTileLabel(ImageOptimization::Mode mode)
{
    // Has no default, so a compiler can warn when a new mode lacks a label; the empty label below
    // covers values outside the enum.
    switch (mode) {
    case ImageOptimization::Mode::losslessPNG:
        return {QStringLiteral("Lossless PNG"), QStringLiteral("Optimize & keep clarity"), QStringLiteral("wand.and.stars")};
    case ImageOptimization::Mode::smallerJPEG:
        return {QStringLiteral("Smaller JPEG"), QStringLiteral("Target smaller file size"),
                QStringLiteral("arrow.down.right.and.arrow.up.left")};
    case ImageOptimization::Mode::stripMetadataOnly:
        return {QStringLiteral("Strip Metadata"), QStringLiteral("Lossless · Keep original quality"),
                QStringLiteral("shield.lefthalf.filled")};
    }
    return {};
}

ToolTheme pageTheme() { return ToolTheme::forKey(ToolThemeKey::optimizeImages); }

// The drop zone's own list; it has to match the types accepted in the manifest in
// OptimizeImagesTool.cpp.
QList<ContentType> acceptedTypes()
{
    return {ContentType(QStringLiteral("image/png")), ContentType(QStringLiteral("image/jpeg")),
            ContentType(QStringLiteral("image/heic")), ContentType(QStringLiteral("image/tiff"))};
}

} // namespace

OptimizeImagesView::OptimizeImagesView(StudioPageContext context, OptimizeImagesStore& store, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), store_(store)
{
    // Comes before the connections, because their handlers use the widgets it creates.
    // applyTexts() at the end fills in the texts and, through refresh(), the first state.
    build();
    connect(&store_, &OptimizeImagesStore::filesChanged, this, [this] {
        // When the change began in the card, the lists are equal and it is not set again, which
        // ends the round trip between card and store.
        if (queued_->files() != store_.files())
            queued_->setFiles(store_.files());
        // The zone is rebuilt only when the queue turns from empty to filled or back: going from 0
        // to 3 files replaces it, going from 3 to 5 does not.
        if (dropZoneCompact_ != !store_.files().isEmpty())
            rebuildDropZone();
        refresh();
    });
    connect(&store_, &OptimizeImagesStore::optimizationChanged, this, &OptimizeImagesView::refresh);
    connect(&store_, &OptimizeImagesStore::lastStatusBannerChanged, this, &OptimizeImagesView::rebuildBanner);
    connect(&context_.l10n, &LocalizationCenter::effectiveLanguageChanged, this, &OptimizeImagesView::applyTexts);
    applyTexts();
}

OptimizeImagesView::~OptimizeImagesView() = default;

// The order matters: the zone goes in at the top, the banner looks up the Start button's index and
// so needs it in the layout, and the stretch comes last to push the rest upwards.
void OptimizeImagesView::build()
{
    const ToolTheme theme = pageTheme();
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(14);
    rebuildDropZone();

    queued_ = new QueuedFilesCard(store_.files(), QString(), QStringLiteral("sparkles.rectangle.stack"), theme,
                                  context_.theme, context_.l10n, this);
    connect(queued_, &QueuedFilesCard::filesChanged, this, [this](const QList<QUrl>& files) { store_.setFiles(files); });
    layout_->addWidget(queued_);

    // Starts without a title; applyTexts() sets it, and sets it again when the language changes.
    engineCard_ = new StudioCard(QString(), QStringLiteral("sparkles"), theme.primary, 12, context_.theme, this);
    engineCard_->contentLayout()->addWidget(buildEngineColumn(engineCard_));
    layout_->addWidget(engineCard_);

    // Starts without a text; refresh() gives it the text and symbol that fit the mode and the
    // number of files.
    startButton_ = new StudioButton(QString(), StudioPrimaryButtonStyle{theme, false}, context_.theme, this);
    startButton_->setControlSize(StudioControlSize::large);
    connect(startButton_, &QAbstractButton::clicked, this, &OptimizeImagesView::startBatch);
    layout_->addWidget(startButton_, 0, Qt::AlignLeft);
    rebuildBanner();
    layout_->addStretch(1);
}

QWidget* OptimizeImagesView::buildEngineColumn(StudioCard* card)
{
    const ToolTheme theme = pageTheme();
    const double scale = context_.theme.fontScale();
    auto* column = new QWidget(card);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    modeGrid_ = new AdaptiveTileGrid(kMinimumTileWidth, kGridSpacing, column);
    // Tiles are appended in the order of the modes. refresh() and applyTexts() pair tile i with
    // mode i, so the function has to return the same order each time.
    for (const ImageOptimization::Mode mode : allImageOptimizationModes()) {
        const ModeTileLabel label = modeTileLabel(mode);
        auto* tile = new StudioActionTile(label.title, label.subtitle, label.symbol, theme,
                                          mode == store_.optimization().mode, std::nullopt, context_.theme);
        modeGrid_->addTile(tile);
        tiles_.append(tile);
        connect(tile, &QAbstractButton::clicked, this, [this, mode] {
            // Changes one field in a copy of the settings, so the quality and the metadata choice
            // survive a change of mode. Clicking the current mode gives an equal value, which the
            // store ignores.
            ImageOptimization optimization = store_.optimization();
            optimization.mode = mode;
            store_.setOptimization(optimization);
        });
    }
    layout->addWidget(modeGrid_);

    qualityRow_ = new QWidget(column);
    auto* qualityLayout = new QHBoxLayout(qualityRow_);
    qualityLayout->setContentsMargins(0, 0, 0, 0);
    qualityLayout->setSpacing(12);
    qualityCaption_ = new QLabel(qualityRow_);
    qualityCaption_->setFont(studioFont(StudioTextStyle::caption, scale, QFont::Medium));
    qualityLayout->addWidget(qualityCaption_);
    qualitySlider_ = new QSlider(Qt::Horizontal, qualityRow_);
    // The slider holds whole steps while the store holds a fraction. Rounding matters because
    // products can fall just short of a whole number: 0.29 * 100 is slightly below 29 in a double,
    // and a plain cast would give 28.
    qualitySlider_->setRange(int(std::lround(minimumQuality * qualitySteps)), int(std::lround(maximumQuality * qualitySteps)));
    tintHighlight(*qualitySlider_, theme.primary, context_.theme);
    // Connected after setRange(), which can move the slider's value into the range; connected
    // earlier, that move would overwrite the stored quality.
    connect(qualitySlider_, &QSlider::valueChanged, this, [this](int value) {
        ImageOptimization optimization = store_.optimization();
        optimization.quality = double(value) / qualitySteps;
        store_.setOptimization(optimization);
    });
    qualityLayout->addWidget(qualitySlider_, 1);
    qualityValue_ = qualityValueLabel(theme, scale, qualityRow_);
    qualityLayout->addWidget(qualityValue_);
    layout->addWidget(qualityRow_);

    metadataRow_ = new QWidget(column);
    auto* metadataLayout = new QHBoxLayout(metadataRow_);
    metadataLayout->setContentsMargins(0, 0, 0, 0);
    metadataLayout->setSpacing(8);
    metadataSwitch_ = new StudioSwitch(theme.primary, context_.theme, metadataRow_);
    metadataSwitch_->setCheckable(true);
    // Set before the connection below, so showing the stored choice does not write it back.
    metadataSwitch_->setChecked(store_.optimization().removeMetadata);
    connect(metadataSwitch_, &QAbstractButton::toggled, this, [this](bool on) {
        ImageOptimization optimization = store_.optimization();
        optimization.removeMetadata = on;
        store_.setOptimization(optimization);
    });
    metadataLayout->addWidget(metadataSwitch_);
    metadataLabel_ = new QLabel(metadataRow_);
    metadataLabel_->setFont(studioFont(StudioTextStyle::caption, scale));
    metadataLayout->addWidget(metadataLabel_, 1);
    layout->addWidget(metadataRow_);

    metadataNote_ = new QLabel(column);
    metadataNote_->setFont(studioFont(StudioTextStyle::micro, scale));
    metadataNote_->setForegroundRole(QPalette::PlaceholderText);
    metadataNote_->setWordWrap(true);
    layout->addWidget(metadataNote_);
    // The rows a mode or the switch hides keep their room: the card, and the
    // Start button under it, stand still whichever mode is chosen.
    for (QWidget* row : std::initializer_list<QWidget*>{qualityRow_, metadataRow_, metadataNote_})
        keepPlaceWhenHidden(*row);
    return column;
}

// Makes a new zone because the compact form is given to the constructor. It is compact once files
// are queued, which leaves more room for the list.
void OptimizeImagesView::rebuildDropZone()
{
    const bool compact = !store_.files().isEmpty();
    auto* zone = new DropZone(acceptedTypes(), kDropPrompt, pageTheme(), compact,
                              [this](const QList<QUrl>& urls) { addDroppedFiles(urls); }, context_.theme, context_.l10n,
                              this);
    // Needs the old zone, so dropZone_ may only be changed afterwards. The first call comes from
    // build(), before there is a zone to replace.
    zone->takePlaceOf(dropZone_, *layout_, 0);
    dropZone_ = zone;
    dropZoneCompact_ = compact;
}

void OptimizeImagesView::rebuildBanner()
{
    if (banner_) {
        // Deleted later because this can run from the card's own dismiss callback: the callback
        // clears the store's banner, the signal leads here, and the card's code is still on the
        // call stack.
        banner_->deleteLater();
        banner_ = nullptr;
    }
    if (const auto& banner = store_.lastStatusBanner()) {
        banner_ = new MediaStatusBannerCard(*banner, pageTheme(), [this] { store_.setLastStatusBanner(std::nullopt); },
                                            context_.theme, context_.l10n, this, resultFileActions(context_.engine));
        // Placed directly after the Start button. The index is looked up each time, so it stays
        // right when widgets above are added or removed.
        layout_->insertWidget(layout_->indexOf(startButton_) + 1, banner_);
    }
}

// Reads the whole state from the store and can be called as often as needed. It changes widgets,
// not the store, and blocks the signals of the two controls that would write back.
void OptimizeImagesView::refresh()
{
    const ImageOptimization& optimization = store_.optimization();
    const LocalizationCenter& l10n = context_.l10n;
    const auto modes = allImageOptimizationModes();
    for (qsizetype i = 0; i < tiles_.size(); ++i)
        tiles_[i]->setActive(modes[i] == optimization.mode);
    const bool stripOnly = optimization.mode == ImageOptimization::Mode::stripMetadataOnly;

    qualityRow_->setVisible(store_.showsQualitySlider());
    const int steps = int(std::lround(optimization.quality * qualitySteps));
    // Without the blocker, setValue() would send the rounded step back to the store and change a
    // quality that lies between two steps.
    if (qualitySlider_->value() != steps) {
        const QSignalBlocker quiet(qualitySlider_);
        qualitySlider_->setValue(steps);
    }
    // The percentage comes from the fraction, not from the slider's step, so 0.85 reads "85%"
    // whatever the number of steps.
    qualityValue_->setText(QString::number(std::lround(optimization.quality * 100)) + QLatin1Char('%'));
    // Strip-only mode hides the switch but leaves removeMetadata as it was, so the earlier choice
    // is back when another mode is picked.
    metadataRow_->setVisible(!stripOnly);
    if (metadataSwitch_->isChecked() != optimization.removeMetadata) {
        const QSignalBlocker quiet(metadataSwitch_);
        metadataSwitch_->setChecked(optimization.removeMetadata);
    }
    // Shown whenever the settings ask for metadata to be removed, by the mode or by the switch.
    metadataNote_->setVisible(stripOnly || optimization.removeMetadata);

    queued_->setVisible(!store_.files().isEmpty());
    queued_->setCountLabel(countText(l10n, QStringLiteral("%n image(s) selected"), store_.files().size()));
    const OptimizeStartLabel label = optimizeStartLabel(optimization.mode, store_.files().size(), l10n);
    startButton_->setText(label.text);
    startButton_->setSymbol(label.symbol);
    // With an empty queue the button is disabled, so a click cannot start a batch without files.
    startButton_->setEnabled(!store_.files().isEmpty());
}

void OptimizeImagesView::applyTexts()
{
    const LocalizationCenter& l10n = context_.l10n;
    engineCard_->setTitle(l10n.localized(QStringLiteral("Compression Engine")));
    const auto modes = allImageOptimizationModes();
    for (qsizetype i = 0; i < tiles_.size(); ++i) {
        // Looks up the English label again, since the tiles may by now hold translated texts,
        // which cannot serve as keys.
        const ModeTileLabel label = modeTileLabel(modes[i]);
        tiles_[i]->setTitle(l10n.localized(label.title));
        tiles_[i]->setSubtitle(l10n.localized(label.subtitle));
    }
    qualityCaption_->setText(l10n.localized(QStringLiteral("JPEG Quality")));
    metadataLabel_->setText(l10n.localized(QStringLiteral("Strip Metadata (EXIF, GPS, AI Prompt, C2PA)")));
    // Taken from the label after its text is set, so a screen reader names the switch with the
    // words shown beside it, in the same language.
    metadataSwitch_->setAccessibleName(metadataLabel_->text());
    metadataNote_->setText(l10n.localized(QStringLiteral("Strips Layer 1 embedded metadata (EXIF, GPS, IPTC, XMP, AI "
                                                         "prompts, C2PA). Pixel-level watermarks like SynthID cannot be "
                                                         "removed.")));
    // The count label, the Start button's text and the visible rows are set there, so a new
    // language reaches them as well.
    refresh();
}

void OptimizeImagesView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    applyInitialFiles();
}

// Runs each time the page is shown and may read the same hand-over again; the store compares the
// revision and applies it once.
void OptimizeImagesView::applyInitialFiles()
{
    const AppNavigation::ToolHandOver handOver = context_.navigation.handOver(ToolID::optimizeImages);
    store_.handleInitialFiles(handOver.files, handOver.revision);
}

void OptimizeImagesView::addDroppedFiles(const QList<QUrl>& urls)
{
    // Adds new files at the end: a queue of a, b with b, c dropped on it becomes a, b, c. If
    // nothing dropped is new, the list stays equal, so the store does nothing and the banner
    // remains.
    store_.setFiles(store_.files() + filesNotYetQueued(urls, store_.files()));
}

void OptimizeImagesView::startBatch()
{
    // The returned job is not kept; the result reaches the page through the store's banner signal.
    store_.startBatch(context_.engine, context_.l10n);
}
