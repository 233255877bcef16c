/*
 * Builds the Convert Images page and keeps its controls in step with the store. A user's edit goes
 * from the control to a store setter, whose signal runs refresh; refresh reads the store and
 * corrects controls that differ from it. Comparisons on both sides, and a signal blocker for the
 * slider, keep this circle from running on. build creates the widgets, mostly without text, and
 * applyTexts fills in the translations and ends with refresh. The drop zone and the banner are
 * replaced by new widgets when their state changes.
 */
#include "tools/images/pages/ConvertImagesView.h"

#include "framework/ToolIDs.h"
#include "navigation/AppNavigation.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "tools/images/engine/ImageConversionEngine.h"
#include "tools/images/engine/WebPEncoderSupport.h"
#include "tools/images/pages/ConvertImagesStore.h"
#include "ui/controls/AccentHighlight.h"
#include "ui/controls/QueuedFilesCard.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioChipButton.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/controls/StudioSwitch.h"
#include "ui/drops/DropZone.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kDropPrompt = BRIMORA_TEXT("Drop images here to convert (PNG, JPEG, HEIC, TIFF, WebP)");
const QColor kWarningOrange(255, 149, 0);
// The slider's whole steps stand for quality in thousandths.
constexpr int kQualitySteps = 1000;

QLabel* captionLabel(QWidget* parent, double scale, QFont::Weight weight = QFont::Medium)
{
    auto* label = new QLabel(parent);
    label->setFont(studioFont(StudioTextStyle::caption, scale, weight));
    label->setWordWrap(true);
    return label;
}

QLabel* warningLabel(QWidget* parent, double scale)
{
    auto* label = captionLabel(parent, scale, QFont::Normal);
    // QLabel draws plain text with the WindowText role, so changing that one colour in a copy of
    // the palette leaves the other roles alone.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kWarningOrange);
    label->setPalette(palette);
    return label;
}

} // namespace

ConvertImagesView::ConvertImagesView(StudioPageContext context, ConvertImagesStore& store, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), store_(store)
{
    // build comes first because the handlers connected below use its widgets without checking
    // them; applyTexts comes last and gives the page its first complete state.
    build();
    connect(&store_, &ConvertImagesStore::filesChanged, this, [this] {
        // When the change came from the card itself, it already holds this list and is not filled
        // again.
        if (queued_->files() != store_.files())
            queued_->setFiles(store_.files());
        // The zone is compact exactly when files are queued, so it is replaced only when the queue
        // becomes empty or stops being empty; going from 3 files to 4 keeps it.
        if (dropZoneCompact_ != !store_.files().isEmpty())
            rebuildDropZone();
        refresh();
    });
    connect(&store_, &ConvertImagesStore::conversionChanged, this, &ConvertImagesView::refresh);
    connect(&store_, &ConvertImagesStore::resizeChanged, this, &ConvertImagesView::refresh);
    connect(&store_, &ConvertImagesStore::lastStatusBannerChanged, this, &ConvertImagesView::rebuildBanner);
    connect(&context_.l10n, &LocalizationCenter::effectiveLanguageChanged, this, &ConvertImagesView::applyTexts);
    applyTexts();
}

ConvertImagesView::~ConvertImagesView() = default;

void ConvertImagesView::build()
{
    const ToolTheme theme = ToolTheme::forKey(ToolThemeKey::convertImages);
    // Read once for the labels made here; refresh and applyTexts do not set their fonts again.
    const double scale = context_.theme.fontScale();
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(14);
    rebuildDropZone();

    queued_ = new QueuedFilesCard(store_.files(), QString(), QStringLiteral("photo"), theme, context_.theme,
                                  context_.l10n, this);
    // Removing or reordering files in the card goes through the store, whose filesChanged then
    // updates the rest of the page.
    connect(queued_, &QueuedFilesCard::filesChanged, this, [this](const QList<QUrl>& files) { store_.setFiles(files); });
    layout_->addWidget(queued_);

    auto* card = new StudioCard(QString(), QStringLiteral("slider.horizontal.3"), theme.primary, 12, context_.theme, this);
    settingsCard_ = card;
    layout_->addWidget(card);
    QVBoxLayout* settings = card->contentLayout();
    settings->setSpacing(10);

    auto* formatSection = new QVBoxLayout;
    formatSection->setSpacing(6);
    targetCaption_ = captionLabel(card, scale);
    formatSection->addWidget(targetCaption_);
    auto* chipsBox = new QWidget(card);
    auto* chipsFlow = new StudioFlowLayout(8, 8, StudioFlowLayout::Alignment::leading, chipsBox);
    chipsFlow->setContentsMargins(0, 0, 0, 0);
    // Chips are appended in the order of this list. refresh and applyTexts pair chips_[i] with
    // formats[i], so a chip added, skipped or moved here would shift both the selection and the
    // subtitles.
    for (const ImageConversion::Format format : allImageConversionFormats()) {
        auto* chip = new StudioChipButton(displayName(format), QString(), format == store_.conversion().format, theme,
                                          false, context_.theme, chipsBox);
        chipsFlow->addWidget(chip);
        chips_.append(chip);
        connect(chip, &QAbstractButton::clicked, this, [this, format] {
            // Starts from the store's current value and changes one field, so quality and the
            // metadata choice survive a change of format. The quality and metadata handlers do the
            // same.
            ImageConversion conversion = store_.conversion();
            conversion.format = format;
            store_.setConversion(conversion);
        });
    }
    formatSection->addWidget(chipsBox);
    webpWarning_ = warningLabel(card, scale);
    formatSection->addWidget(webpWarning_);
    settings->addLayout(formatSection);

    qualityRow_ = new QWidget(card);
    auto* qualityLayout = new QHBoxLayout(qualityRow_);
    qualityLayout->setContentsMargins(0, 0, 0, 0);
    qualityLayout->setSpacing(12);
    qualityCaption_ = captionLabel(qualityRow_, scale);
    qualityCaption_->setFixedWidth(60);
    qualityLayout->addWidget(qualityCaption_);
    qualitySlider_ = new QSlider(Qt::Horizontal, qualityRow_);
    // The range is 100 to 1000, which limits the quality a user can pick to 0.1 to 1.0.
    qualitySlider_->setRange(kQualitySteps / 10, kQualitySteps);
    tintHighlight(*qualitySlider_, theme.primary, context_.theme);
    // valueChanged also fires when code moves the slider, which is why refresh blocks its signals.
    // A value of 850 is stored as 0.85.
    connect(qualitySlider_, &QSlider::valueChanged, this, [this](int value) {
        ImageConversion conversion = store_.conversion();
        conversion.quality = double(value) / kQualitySteps;
        store_.setConversion(conversion);
    });
    qualityLayout->addWidget(qualitySlider_, 1);
    qualityValue_ = qualityValueLabel(theme, scale, qualityRow_);
    qualityLayout->addWidget(qualityValue_);
    settings->addWidget(qualityRow_);

    auto* optionsBox = new QWidget(card);
    auto* options = new StudioFlowLayout(14, 8, StudioFlowLayout::Alignment::leading, optionsBox);
    options->setContentsMargins(0, 0, 0, 0);
    auto* resizeGroup = new QWidget(optionsBox);
    auto* resizeLayout = new QHBoxLayout(resizeGroup);
    resizeLayout->setContentsMargins(0, 0, 0, 0);
    resizeLayout->setSpacing(8);
    resizeSwitch_ = new StudioSwitch(theme.primary, context_.theme, resizeGroup);
    resizeSwitch_->setCheckable(true);
    // Set before toggled is connected, so the starting state is not sent back to the store.
    resizeSwitch_->setChecked(store_.enableResize());
    connect(resizeSwitch_, &QAbstractButton::toggled, this, [this](bool on) { store_.setEnableResize(on); });
    resizeLayout->addWidget(resizeSwitch_);
    resizeLabel_ = captionLabel(resizeGroup, scale, QFont::Normal);
    resizeLabel_->setWordWrap(false);
    resizeLayout->addWidget(resizeLabel_);
    sizeField_ = new QLineEdit(store_.maxSizeText(), resizeGroup);
    sizeField_->setPlaceholderText(QStringLiteral("1920"));
    sizeField_->setFixedWidth(90);
    // textEdited reports only the user's typing, not setText, so refresh can write to the field
    // without a call back into the store.
    connect(sizeField_, &QLineEdit::textEdited, this, [this](const QString& text) { store_.setMaxSizeText(text); });
    resizeLayout->addWidget(sizeField_);
    options->addWidget(resizeGroup);
    auto* stripGroup = new QWidget(optionsBox);
    auto* stripLayout = new QHBoxLayout(stripGroup);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(8);
    stripSwitch_ = new StudioSwitch(theme.primary, context_.theme, stripGroup);
    stripSwitch_->setCheckable(true);
    // The switch means "strip" while the store holds "keep", so the value is negated here, in the
    // handler below and in refresh.
    stripSwitch_->setChecked(!store_.conversion().keepMetadata);
    connect(stripSwitch_, &QAbstractButton::toggled, this, [this](bool strip) {
        ImageConversion conversion = store_.conversion();
        conversion.keepMetadata = !strip;
        store_.setConversion(conversion);
    });
    stripLayout->addWidget(stripSwitch_);
    stripLabel_ = captionLabel(stripGroup, scale, QFont::Normal);
    stripLabel_->setWordWrap(false);
    stripLayout->addWidget(stripLabel_);
    options->addWidget(stripGroup);
    settings->addWidget(optionsBox);

    metadataNote_ = new QLabel(card);
    metadataNote_->setFont(studioFont(StudioTextStyle::micro, scale));
    metadataNote_->setForegroundRole(QPalette::PlaceholderText);
    metadataNote_->setWordWrap(true);
    settings->addWidget(metadataNote_);
    resizeWarning_ = warningLabel(card, scale);
    settings->addWidget(resizeWarning_);

    convertButton_ = new StudioButton(QString(), StudioPrimaryButtonStyle{theme, false}, context_.theme, this);
    convertButton_->setControlSize(StudioControlSize::large);
    connect(convertButton_, &QAbstractButton::clicked, this, &ConvertImagesView::convertButtonTapped);
    layout_->addWidget(convertButton_, 0, Qt::AlignLeft);
    // Needs convertButton_ in the layout already, since the banner is placed right after it. The
    // store may still hold a banner from an earlier page, which then appears at once.
    rebuildBanner();
    layout_->addStretch(1);
}

void ConvertImagesView::rebuildDropZone()
{
    // DropZone receives compact in its constructor, so a change of this state is made by building
    // another zone at the top of the layout.
    const bool compact = !store_.files().isEmpty();
    auto* zone = new DropZone(
        {ContentType::image()}, kDropPrompt, ToolTheme::forKey(ToolThemeKey::convertImages), compact,
        [this](const QList<QUrl>& urls) { addDroppedFiles(urls); }, context_.theme, context_.l10n, this);
    zone->takePlaceOf(dropZone_, *layout_, 0);
    dropZone_ = zone;
    // Remembered so that the filesChanged handler can tell whether the zone still fits the queue.
    dropZoneCompact_ = compact;
}

void ConvertImagesView::rebuildBanner()
{
    if (banner_) {
        // Dismissing the card clears the store's banner, and that signal leads here while the
        // card's own callback is still running. Deleting it directly would destroy the object in
        // the middle of its call.
        banner_->deleteLater();
        banner_ = nullptr;
    }
    if (const auto& banner = store_.lastStatusBanner()) {
        banner_ = new MediaStatusBannerCard(
            *banner, ToolTheme::forKey(ToolThemeKey::convertImages),
            [this] { store_.setLastStatusBanner(std::nullopt); }, context_.theme, context_.l10n, this,
            resultFileActions(context_.engine));
        // The position is looked up each time, so the card lands directly below the button
        // whatever stands above it.
        layout_->insertWidget(layout_->indexOf(convertButton_) + 1, banner_);
    }
}

// Brings every state-dependent control in line with the store. It can run at any time after build
// and any number of times, because a control that already matches is left as it is or set to the
// same value.
void ConvertImagesView::refresh()
{
    const ImageConversion& conversion = store_.conversion();
    const LocalizationCenter& l10n = context_.l10n;
    const auto formats = allImageConversionFormats();
    for (qsizetype i = 0; i < chips_.size(); ++i)
        chips_[i]->setSelected(formats[i] == conversion.format);
    webpWarning_->setVisible(conversion.format == ImageConversion::Format::webp
                             && !WebPEncoderSupport::shared().isWebPEncodingAvailable());
    qualityRow_->setVisible(usesQuality(conversion.format));
    // Rounding absorbs floating-point error, so a slider value of 850, stored as 0.85, comes back
    // as 850 and the slider is not moved.
    const int steps = int(std::lround(conversion.quality * kQualitySteps));
    if (qualitySlider_->value() != steps) {
        // Without the blocker, the slider's whole step would overwrite a finer stored quality:
        // 0.8554 gives step 855, and valueChanged would then store 0.855.
        const QSignalBlocker quiet(qualitySlider_);
        qualitySlider_->setValue(steps);
    }
    qualityValue_->setText(QString::number(std::lround(conversion.quality * 100)) + QLatin1Char('%'));
    // setChecked emits toggled and so calls the store's setter, which finds the value unchanged
    // and returns without another signal.
    if (resizeSwitch_->isChecked() != store_.enableResize())
        resizeSwitch_->setChecked(store_.enableResize());
    sizeField_->setVisible(store_.enableResize());
    // setText moves the cursor to the end, so writing the same text back after each keystroke
    // would disturb editing in the middle of the number.
    if (sizeField_->text() != store_.maxSizeText())
        sizeField_->setText(store_.maxSizeText());
    // Equal values mean the two disagree, because a checked switch stands for keepMetadata being
    // false.
    if (stripSwitch_->isChecked() == conversion.keepMetadata)
        stripSwitch_->setChecked(!conversion.keepMetadata);
    metadataNote_->setVisible(!conversion.keepMetadata);
    // An absent size is normal while resizing is off; it counts as an error only when the switch
    // is on.
    const bool sizeInvalid = store_.enableResize() && !store_.effectiveMaxPixelSize();
    resizeWarning_->setVisible(sizeInvalid);
    queued_->setVisible(!store_.files().isEmpty());
    queued_->setCountLabel(countText(l10n, QStringLiteral("%n image(s) queued"), store_.files().size()));
    // Uses the same text key and format name as the job title in startBatch, so button and job
    // read alike.
    convertButton_->setText(formatText(countText(l10n, QStringLiteral("Convert %n Image(s) to %@"), store_.files().size()),
                                       {displayName(conversion.format)}));
    // An invalid size has to block the button: startBatch does not check for it and would pass on
    // a snapshot without a size limit.
    convertButton_->setEnabled(!store_.files().isEmpty() && !sizeInvalid);
}

void ConvertImagesView::applyTexts()
{
    const LocalizationCenter& l10n = context_.l10n;
    if (auto* card = qobject_cast<StudioCard*>(settingsCard_))
        card->setTitle(l10n.localized(QStringLiteral("Conversion Settings")));
    targetCaption_->setText(l10n.localized(QStringLiteral("Target Format")));
    const auto formats = allImageConversionFormats();
    // The subtitle follows usesQuality, the same test that shows or hides the quality row, so a
    // "Lossy" chip is one with a quality slider.
    for (qsizetype i = 0; i < chips_.size(); ++i)
        chips_[i]->setSubtitle(usesQuality(formats[i]) ? l10n.localized(QStringLiteral("Lossy"))
                                                       : l10n.localized(QStringLiteral("Lossless")));
    webpWarning_->setText(l10n.localized(QStringLiteral(
        "WebP encoding requires ffmpeg on this computer. Choose PNG, JPEG, or HEIC for instant native conversion.")));
    qualityCaption_->setText(l10n.localized(QStringLiteral("Quality")));
    resizeLabel_->setText(l10n.localized(QStringLiteral("Resize max long edge (px)")));
    stripLabel_->setText(l10n.localized(QStringLiteral("Strip Metadata (EXIF, GPS, AI Prompt, C2PA)")));
    // Copied from the labels, so these lines must come after the labels have received their
    // translated text.
    resizeSwitch_->setAccessibleName(resizeLabel_->text());
    stripSwitch_->setAccessibleName(stripLabel_->text());
    metadataNote_->setText(l10n.localized(QStringLiteral("Strips Layer 1 embedded metadata (EXIF, GPS, IPTC, XMP, AI "
                                                         "prompts, C2PA). Pixel-level watermarks like SynthID cannot be "
                                                         "removed.")));
    resizeWarning_->setText(l10n.localized(QStringLiteral("Enter a positive pixel value (e.g. 1920) to resize.")));
    // The queue count and the button text are translated in refresh, so a language change has to
    // end with it.
    refresh();
}

void ConvertImagesView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    applyInitialFiles();
}

void ConvertImagesView::applyInitialFiles()
{
    // Asked for at each showing, since a hand-over may arrive while the page exists but is hidden.
    // The revision lets the store ignore one it has already applied.
    const AppNavigation::ToolHandOver handOver = context_.navigation.handOver(ToolID::convertImages);
    store_.handleInitialFiles(handOver.files, handOver.revision);
}

void ConvertImagesView::addDroppedFiles(const QList<QUrl>& urls)
{
    // New files go behind those already queued. If none of the dropped ones is new, the list stays
    // equal and setFiles returns, which also leaves the last banner in place.
    store_.setFiles(store_.files() + filesNotYetQueued(urls, store_.files()));
}

void ConvertImagesView::convertButtonTapped()
{
    // The returned job is not needed here; the outcome reaches the page through
    // lastStatusBannerChanged.
    store_.startBatch(store_.files(), context_.engine, context_.l10n);
}
