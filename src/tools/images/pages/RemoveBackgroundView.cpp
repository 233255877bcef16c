/*
 * Lays out the Remove Background page and keeps its widgets in step with the store, which holds
 * the state they show. Clicks, drops and slider moves call the store, settings by way of
 * changeSettings; the store answers with change signals, and refresh and rebuildSourceStrip read
 * the values back from it. A settings change also reaches settingsChanged, which asks for a new
 * preview. build has to run first, because refresh and applyTexts use the widgets without null
 * checks. Most widgets start with empty or untranslated text, which applyTexts and refresh then
 * fill in.
 */
#include "tools/images/pages/RemoveBackgroundView.h"

#include "framework/ToolIDs.h"
#include "navigation/AppNavigation.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "tools/images/pages/CutoutPaneBox.h"
#include "tools/images/pages/ImagePagePieces.h"
#include "ui/controls/AccentHighlight.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioChipButton.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/drops/DropZone.h"
#include "ui/pages/ImageSaveDialog.h"
#include "ui/pages/MiniSpinner.h"
#include "ui/pages/PlainSymbolButton.h"
#include "ui/pages/StatusColors.h"
#include "ui/pages/ToolJobResults.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

using BackgroundRemoval::BackgroundFill;
using PreviewSource = RemoveBackgroundStore::PreviewSource;

namespace {

const QString kStartPrompt = BRIMORA_TEXT("Drop image(s) here to remove background 1-click");
const QString kWorkPrompt = BRIMORA_TEXT("Add more files…");
// The same orange is written out as rgba(255, 149, 0, …) in the style sheet of buildNotice, so a
// change here has to be made there too.
const QColor kOrange(255, 149, 0);
// The slider's limits in buildOptionsCard. They bound what the slider can set, not what the store
// may hold.
constexpr double kBlurMinimum = 4;
constexpr double kBlurMaximum = 40;

// Returns the untranslated title, which also serves as the lookup key: applyTexts passes it to
// localized(). Changing a string here therefore changes the key that is looked up.
QString fillTitle(BackgroundFill fill)
{
    switch (fill) {
    case BackgroundFill::transparent: return QStringLiteral("Transparent");
    case BackgroundFill::white: return QStringLiteral("White");
    case BackgroundFill::black: return QStringLiteral("Black");
    case BackgroundFill::blurred: return QStringLiteral("Blur Bg");
    }
    // Reached only by a value outside the listed cases. The switch has no default, so compilers
    // that check enum switches can point out a fill added without a title.
    return {};
}

QLabel* caption(QWidget* parent, double scale, std::optional<QFont::Weight> weight, bool secondary)
{
    auto* label = new QLabel(parent);
    label->setFont(studioFont(StudioTextStyle::caption, scale, weight));
    // A palette role instead of a fixed colour lets the label follow palette changes. refresh
    // relies on this for the status text, which it recolours by switching the role.
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// Hands the new layout back through the reference parameter, so that the caller can fill it. The
// widget owns the layout. The margins are zero so that nested rows line up with their
// surroundings; buildNotice sets its own afterwards.
QWidget* row(QWidget* parent, int spacing, QHBoxLayout*& layout)
{
    auto* widget = new QWidget(parent);
    layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return widget;
}

} // namespace

RemoveBackgroundView::RemoveBackgroundView(StudioPageContext context, RemoveBackgroundStore& store, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), store_(store),
      chooseSavePath_([](QWidget* owner, const QString& proposed) {
          return ImageSaveDialog::choose(owner, proposed, false);
      })
{
    build();
    // These signals take no arguments and so share one pointer type, which the list needs;
    // removalChanged carries two values and is connected separately below. One action in the store
    // may emit several of them, so refresh may run several times in a row and must give the same
    // result each time.
    for (auto signal : {&RemoveBackgroundStore::activeSourceChanged, &RemoveBackgroundStore::previewChanged,
                        &RemoveBackgroundStore::isProcessingPreviewChanged, &RemoveBackgroundStore::isExportingChanged,
                        &RemoveBackgroundStore::previewErrorChanged, &RemoveBackgroundStore::clipboardNoticeChanged,
                        &RemoveBackgroundStore::copiedFeedbackChanged, &RemoveBackgroundStore::savedFeedbackChanged,
                        &RemoveBackgroundStore::filesChanged})
        connect(&store_, signal, this, &RemoveBackgroundView::refresh);
    // The chips are rebuilt only for signals that change which sources exist or which one is
    // active. Preview and export progress leaves them alone.
    for (auto signal : {&RemoveBackgroundStore::filesChanged, &RemoveBackgroundStore::activeSourceChanged,
                        &RemoveBackgroundStore::lastClipboardSourceChanged})
        connect(&store_, signal, this, &RemoveBackgroundView::rebuildSourceStrip);
    // Qt calls slots in the order they were connected, so the preview is requested before refresh
    // reads the store's processing state.
    connect(&store_, &RemoveBackgroundStore::removalChanged, this, &RemoveBackgroundView::settingsChanged);
    connect(&store_, &RemoveBackgroundStore::removalChanged, this, &RemoveBackgroundView::refresh);
    // A hand-over that arrives while the page is hidden is not taken here; showEvent picks it up
    // when the page is next shown.
    connect(&context_.navigation, &AppNavigation::initialFilesChanged, this, [this] {
        if (isVisible())
            pageAppeared();
    });
    connect(&context_.l10n, &LocalizationCenter::effectiveLanguageChanged, this, &RemoveBackgroundView::applyTexts);
    // Also does the first rebuildSourceStrip and refresh, so the page shows the store's present
    // state without waiting for a signal.
    applyTexts();
}

RemoveBackgroundView::~RemoveBackgroundView() = default;

// isVisibleTo asks whether the row would show if this view were shown, so the answer is also right
// while the page itself is hidden. isVisible would be false then and would always pick the work
// row's button.
StudioButton* RemoveBackgroundView::pasteButton() const { return startRow_->isVisibleTo(this) ? startPaste_ : workPaste_; }

void RemoveBackgroundView::build()
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(14);
    layout_->addWidget(buildStartRow());
    layout_->addWidget(buildWorkRow());
    layout_->addWidget(buildNotice());
    layout_->addWidget(buildOptionsCard());

    auto* strip = new QScrollArea(this);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* chips = new QWidget(strip);
    sourceChips_ = new QHBoxLayout(chips);
    sourceChips_->setContentsMargins(0, 0, 0, 2);
    sourceChips_->setSpacing(8);
    strip->setWidget(chips);
    strip->setFixedHeight(44);
    sourceStrip_ = strip;
    layout_->addWidget(strip);

    layout_->addWidget(buildPreviewCard());
    layout_->addStretch(1);
    // Needs both sourceChips_ and sourceStrip_, so it comes after the strip has been set up.
    rebuildSourceStrip();

    // A saved cutout and an exported batch end in the card every tool page ends a job with.
    auto* results = new ToolJobResults(context_.engine, ToolID::removeBackground, this);
    // A finished job replaces the card of the one before, since showResult removes the old card
    // first.
    connect(results, &ToolJobResults::completed, this, [this](const QUuid&, const MediaStatusBanner& banner) {
        showResult(banner);
    });
}

// Shows a result card, or with no banner just removes the present one. At most one card exists at
// a time.
void RemoveBackgroundView::showResult(const std::optional<MediaStatusBanner>& banner)
{
    if (resultCard_) {
        // The card's own dismiss callback ends up here, so the card may still be running code and
        // must not be deleted at once. Hiding it first takes it off the page without waiting for
        // the event loop.
        resultCard_->hide();
        resultCard_->deleteLater();
        resultCard_ = nullptr;
    }
    if (!banner)
        return;
    resultCard_ = new MediaStatusBannerCard(
        *banner, ToolTheme::forKey(ToolThemeKey::removeBackground), [this] { showResult(std::nullopt); },
        context_.theme, context_.l10n, this, resultFileActions(context_.engine));
    // Placed by the preview card's position and not by a fixed index, so rows can be added above
    // without changing this. A hidden preview card still has its place in the layout, so the
    // lookup also works when no source is active.
    layout_->insertWidget(layout_->indexOf(previewCard_) + 1, resultCard_);
}

// Shown while nothing has been collected; refresh swaps it for the work row. The drop zone is
// given its prompt and the localization center, so applyTexts sets only the button's text.
QWidget* RemoveBackgroundView::buildStartRow()
{
    const ToolTheme theme = ToolTheme::forKey(ToolThemeKey::removeBackground);
    startRow_ = new QWidget(this);
    auto* column = new QVBoxLayout(startRow_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new DropZone({ContentType::image()}, kStartPrompt, theme, false,
                                   [this](const QList<QUrl>& urls) { addDroppedFiles(urls); }, context_.theme,
                                   context_.l10n, startRow_));
    QHBoxLayout* buttons = nullptr;
    QWidget* buttonRow = row(startRow_, 10, buttons);
    startPaste_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, theme.primary, false}, context_.theme,
                                   buttonRow);
    startPaste_->setControlSize(StudioControlSize::regular);
    startPaste_->setSymbol(QStringLiteral("doc.on.clipboard"));
    connect(startPaste_, &QAbstractButton::clicked, &store_, &RemoveBackgroundStore::pasteFromClipboard);
    buttons->addWidget(startPaste_);
    buttons->addStretch(1);
    column->addWidget(buttonRow);
    return startRow_;
}

// The compact counterpart of the start row, for when there are files or an active source. Both
// paste buttons call the same store method; pasteButton tells which of them is in use.
QWidget* RemoveBackgroundView::buildWorkRow()
{
    const ToolTheme theme = ToolTheme::forKey(ToolThemeKey::removeBackground);
    QHBoxLayout* layout = nullptr;
    workRow_ = row(this, 10, layout);
    layout->addWidget(new DropZone({ContentType::image()}, kWorkPrompt, theme, true,
                                   [this](const QList<QUrl>& urls) { addDroppedFiles(urls); }, context_.theme,
                                   context_.l10n, workRow_),
                      1);
    workPaste_ = new StudioButton(QString(), StudioSecondaryButtonStyle{true, theme.primary, false}, context_.theme,
                                  workRow_);
    workPaste_->setControlSize(StudioControlSize::small);
    workPaste_->setSymbol(QStringLiteral("doc.on.clipboard"));
    connect(workPaste_, &QAbstractButton::clicked, &store_, &RemoveBackgroundStore::pasteFromClipboard);
    layout->addWidget(workPaste_);
    clearButton_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, ToolTheme::accent().primary, false},
                                    context_.theme, workRow_);
    clearButton_->setControlSize(StudioControlSize::small);
    connect(clearButton_, &QAbstractButton::clicked, &store_, &RemoveBackgroundStore::clearAll);
    layout->addWidget(clearButton_);
    return workRow_;
}

QWidget* RemoveBackgroundView::buildNotice()
{
    const double scale = context_.theme.fontScale();
    QHBoxLayout* layout = nullptr;
    notice_ = row(this, 8, layout);
    notice_->setObjectName(QStringLiteral("clipboardNotice"));
    notice_->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one widget, so the border and background are not applied to the
    // label and symbol inside it. The alpha values run to 255: 31 is about 12 percent and 77 about
    // 30 percent.
    notice_->setStyleSheet(QStringLiteral("#clipboardNotice { background: rgba(255, 149, 0, 31); "
                                          "border: 1px solid rgba(255, 149, 0, 77); border-radius: 10px; }"));
    // Replaces the zero margins set by row, so that the content keeps clear of the border.
    layout->setContentsMargins(12, 8, 12, 8);
    auto* symbol = new StudioSymbolView(QStringLiteral("exclamationmark.triangle.fill"), 13, notice_);
    symbol->setColor(kOrange);
    layout->addWidget(symbol);
    noticeText_ = caption(notice_, scale, QFont::Medium, false);
    noticeText_->setWordWrap(true);
    layout->addWidget(noticeText_, 1);
    auto* dismiss = new PlainSymbolButton(QStringLiteral("xmark"), 9, 16, notice_);
    // Clears the notice in the store instead of hiding the row. If only the row were hidden, the
    // next refresh would show it again.
    connect(dismiss, &QAbstractButton::clicked, this, [this] { store_.setClipboardNotice(std::nullopt); });
    layout->addWidget(dismiss);
    return notice_;
}

StudioCard* RemoveBackgroundView::buildOptionsCard()
{
    const ToolTheme theme = ToolTheme::forKey(ToolThemeKey::removeBackground);
    const double scale = context_.theme.fontScale();
    optionsCard_ = new StudioCard(QString(), QStringLiteral("wand.and.stars"), theme.primary, 11, context_.theme, this);
    QVBoxLayout* content = optionsCard_->contentLayout();
    content->setSpacing(10);

    auto* chipsBox = new QWidget(optionsCard_);
    auto* flow = new StudioFlowLayout(8, 8, StudioFlowLayout::Alignment::leading, chipsBox);
    flow->setContentsMargins(0, 0, 0, 0);
    // The chips are appended in the order of allBackgroundFills. refresh and applyTexts pair chip
    // i with fill i, so that order must be kept.
    for (const BackgroundFill fill : BackgroundRemoval::allBackgroundFills()) {
        auto* chip = new StudioChipButton(fillTitle(fill), std::nullopt, store_.removal().backgroundFill == fill, theme,
                                          true, context_.theme, chipsBox);
        // The fill is captured by value because the loop variable is gone by the time of a click.
        connect(chip, &QAbstractButton::clicked, this,
                [this, fill] { changeSettings([fill](BackgroundRemoval::Settings& s) { s.backgroundFill = fill; }); });
        fillChips_.append(chip);
        flow->addWidget(chip);
    }
    cropToggle_ = new QCheckBox(chipsBox);
    // toggled also fires when code changes the box, which is why refresh blocks signals before it
    // calls setChecked.
    connect(cropToggle_, &QCheckBox::toggled, this,
            [this](bool on) { changeSettings([on](BackgroundRemoval::Settings& s) { s.cropToSubject = on; }); });
    flow->addWidget(cropToggle_);
    content->addWidget(chipsBox);

    QHBoxLayout* blur = nullptr;
    blurRow_ = row(optionsCard_, 10, blur);
    blurCaption_ = caption(blurRow_, scale, QFont::Medium, false);
    // A fixed width keeps the slider from shifting when the number in the caption gains a digit,
    // as from 9 to 10.
    blurCaption_->setFixedWidth(110);
    blur->addWidget(blurCaption_);
    blurSlider_ = new QSlider(Qt::Horizontal, blurRow_);
    // Setting the range moves a new slider from 0 to 4. This happens before valueChanged is
    // connected, so building the page does not write a radius of 4 into the store.
    blurSlider_->setRange(int(kBlurMinimum), int(kBlurMaximum));
    blurSlider_->setSingleStep(1);
    tintHighlight(*blurSlider_, theme.primary, context_.theme);
    connect(blurSlider_, &QSlider::valueChanged, this,
            [this](int value) { changeSettings([value](BackgroundRemoval::Settings& s) { s.blurRadius = value; }); });
    blur->addWidget(blurSlider_, 1);
    content->addWidget(blurRow_);
    return optionsCard_;
}

// Builds one side of the comparison and returns its title and image box through the reference
// parameters. previewCard_ is the parent, so it must already be set.
QWidget* RemoveBackgroundView::buildPane(QLabel*& title, CutoutPaneBox*& box)
{
    auto* pane = new QWidget(previewCard_);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    title = caption(pane, context_.theme.fontScale(), QFont::DemiBold, true);
    column->addWidget(title);
    box = new CutoutPaneBox(pane);
    column->addWidget(box);
    return pane;
}

StudioCard* RemoveBackgroundView::buildPreviewCard()
{
    const ToolTheme theme = ToolTheme::forKey(ToolThemeKey::removeBackground);
    const double scale = context_.theme.fontScale();
    // Assigned before anything else is built, because buildPane and the rows below use it as their
    // parent.
    previewCard_ = new StudioCard(QString(), QStringLiteral("sparkles"), theme.primary, 12, context_.theme, this);
    QVBoxLayout* content = previewCard_->contentLayout();
    content->setSpacing(10);

    QHBoxLayout* comparison = nullptr;
    QWidget* comparisonRow = row(previewCard_, 12, comparison);
    comparison->addWidget(buildPane(originalTitle_, originalBox_), 1);
    comparison->addWidget(buildPane(cutoutTitle_, cutoutBox_), 1);
    content->addWidget(comparisonRow);

    actionRow_ = new QWidget(previewCard_);
    auto* actions = new StudioFlowLayout(10, 8, StudioFlowLayout::Alignment::leading, actionRow_);
    actions->setContentsMargins(0, 0, 0, 0);
    copyButton_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, kOrange, false}, context_.theme,
                                   actionRow_);
    connect(copyButton_, &QAbstractButton::clicked, this, &RemoveBackgroundView::copyCutout);
    actions->addWidget(copyButton_);
    saveButton_ = new StudioButton(QString(), StudioPrimaryButtonStyle{theme, false}, context_.theme, actionRow_);
    saveButton_->setSymbol(QStringLiteral("square.and.arrow.down"));
    // The source is read at the time of the click, so the proposed name fits the picture then
    // active: a file cat.jpg gives cat-nobg.png. Without an active source the click does nothing.
    connect(saveButton_, &QAbstractButton::clicked, this, [this] {
        if (const auto& source = store_.activeSource())
            saveCutout(source->suggestedFileName());
    });
    actions->addWidget(saveButton_);
    exportAllButton_ = new StudioButton(QString(), StudioPrimaryButtonStyle{theme, false}, context_.theme, actionRow_);
    exportAllButton_->setSymbol(QStringLiteral("wand.and.stars"));
    connect(exportAllButton_, &QAbstractButton::clicked, this, &RemoveBackgroundView::exportAllCutouts);
    actions->addWidget(exportAllButton_);
    content->addWidget(actionRow_);

    QHBoxLayout* status = nullptr;
    statusRow_ = row(previewCard_, 6, status);
    statusSpinner_ = new MiniSpinner(statusRow_);
    status->addWidget(statusSpinner_);
    statusText_ = caption(statusRow_, scale, QFont::Medium, true);
    status->addWidget(statusText_, 1);
    content->addWidget(statusRow_);
    return previewCard_;
}

// Throws away the whole strip and builds it again from the store: first the clipboard image, if
// there is one, then a chip and a remove button for each file.
void RemoveBackgroundView::rebuildSourceStrip()
{
    // takeAt hands over the layout item but not its widget, so the two are deleted separately. The
    // trailing stretch is an item without a widget.
    while (QLayoutItem* item = sourceChips_->takeAt(0)) {
        // A rebuild can start inside the click of one of these chips, through select or
        // removeFile. Deferred deletion keeps the button and the values captured by its handler
        // alive until that click has returned.
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    const ToolTheme theme = ToolTheme::forKey(ToolThemeKey::removeBackground);
    QWidget* owner = sourceChips_->parentWidget();
    const auto& active = store_.activeSource();
    if (const auto& clipboard = store_.lastClipboardSource()) {
        // Both sides are optionals, so with no active source the chip is unselected. Two clipboard
        // images are compared by id and not by their pixels.
        auto* chip = new StudioChipButton(context_.l10n.localized(QStringLiteral("Clipboard")), std::nullopt,
                                          active == clipboard, theme, true, context_.theme, owner);
        chip->setObjectName(QStringLiteral("clipboardChip"));
        // Captures a copy, since the store may replace its clipboard source later. QImage shares
        // its pixel data, so the copy is cheap.
        connect(chip, &QAbstractButton::clicked, this, [this, source = *clipboard] { store_.select(source); });
        sourceChips_->addWidget(chip);
    }
    for (const QUrl& url : store_.files()) {
        QHBoxLayout* pair = nullptr;
        QWidget* entry = row(owner, 4, pair);
        const PreviewSource source = PreviewSource::file(url);
        auto* chip = new StudioChipButton(url.fileName(), std::nullopt, active == source, theme, true, context_.theme,
                                          entry);
        connect(chip, &QAbstractButton::clicked, this, [this, source] { store_.select(source); });
        pair->addWidget(chip);
        auto* remove = new PlainSymbolButton(QStringLiteral("xmark.circle.fill"), 12, 18, entry);
        remove->setToolTip(context_.l10n.localized(QStringLiteral("Remove")));
        // The URL is copied into the handler; a reference would point into the list that
        // removeFile changes.
        connect(remove, &QAbstractButton::clicked, this, [this, url] { store_.removeFile(url); });
        pair->addWidget(remove);
        sourceChips_->addWidget(entry);
    }
    sourceChips_->addStretch(1);
    const qsizetype fileCount = store_.files().size();
    // Shows the strip only when there are at least two sources to choose from: two files, or one
    // file and a clipboard image. One file alone, or a clipboard image alone, leaves it hidden.
    sourceStrip_->setVisible(fileCount > 1 || (fileCount >= 1 && store_.lastClipboardSource()));
}

// Sets the widgets from the store's present values, whichever signal led here. It must not write
// to the store, or its own change signals would call it again; hence the signal blockers below.
void RemoveBackgroundView::refresh()
{
    const LocalizationCenter& l10n = context_.l10n;
    const BackgroundRemoval::Settings& removal = store_.removal();
    const auto& active = store_.activeSource();
    // A pasted image counts even when the file list is empty, so the work row with its Clear
    // button is available for it too.
    const bool collecting = active || !store_.files().isEmpty();
    startRow_->setVisible(!collecting);
    workRow_->setVisible(collecting);
    notice_->setVisible(store_.clipboardNotice().has_value());
    noticeText_->setText(store_.clipboardNotice().value_or(QString()));

    const auto fills = BackgroundRemoval::allBackgroundFills();
    for (qsizetype i = 0; i < fillChips_.size(); ++i)
        fillChips_[i]->setSelected(fills[i] == removal.backgroundFill);
    if (cropToggle_->isChecked() != removal.cropToSubject) {
        const QSignalBlocker quiet(cropToggle_);
        cropToggle_->setChecked(removal.cropToSubject);
    }
    blurRow_->setVisible(removal.backgroundFill == BackgroundFill::blurred);
    blurCaption_->setText(formatText(l10n.localized(QStringLiteral("Blur Radius: %d")), {qint64(removal.blurRadius)}));
    // The slider holds whole numbers from 4 to 40, while the caption above uses the store's value.
    // With a stored radius of 50 the slider stops at 40; without the blocker that 40 would go back
    // through changeSettings and overwrite the 50.
    if (blurSlider_->value() != int(removal.blurRadius)) {
        const QSignalBlocker quiet(blurSlider_);
        blurSlider_->setValue(int(removal.blurRadius));
    }

    previewCard_->setVisible(active.has_value());
    if (active)
        previewCard_->setTitle(formatText(l10n.localized(QStringLiteral("Instant Cutout Preview — %@")),
                                          {active->displayName()}));

    const bool processing = store_.isProcessingPreview();
    originalBox_->setImage(store_.originalPreview());
    // A missing original means a failure only when nothing is being computed. While a preview is
    // on its way the pane gets the processing flag instead of the error text.
    if (store_.originalPreview().isNull() && !processing)
        originalBox_->setPlaceholder(QStringLiteral("photo.badge.exclamationmark"),
                                     l10n.localized(QStringLiteral("Could not load preview")), false);
    else
        originalBox_->setPlaceholder(QString(), QString(), processing);

    const QImage& cutout = store_.cutoutImage();
    cutoutBox_->setCheckerboard(removal.backgroundFill == BackgroundFill::transparent);
    // The previous cutout stays in place during a new computation, passed with 0.65 instead of 1.0
    // to set it apart from a finished one.
    cutoutBox_->setImage(cutout, processing ? 0.65 : 1.0);
    // The order decides what the pane says: an existing cutout comes before an error, and an error
    // before the progress text. The last case, with none of these, leaves the placeholder empty.
    if (!cutout.isNull())
        cutoutBox_->setPlaceholder(QString(), QString(), false);
    else if (const auto& error = store_.previewError())
        cutoutBox_->setPlaceholder(QStringLiteral("exclamationmark.triangle.fill"), *error, false);
    else if (processing)
        cutoutBox_->setPlaceholder(QString(), l10n.localized(QStringLiteral("Isolating subject…")), true);
    else
        cutoutBox_->setPlaceholder(QString(), QString(), false);
    // Marks a computation that runs behind an older cutout. The first one has no image to mark and
    // shows the progress text instead.
    cutoutBox_->setBadge(processing && !cutout.isNull());

    const bool copied = store_.copiedFeedback();
    copyButton_->setText(copied ? l10n.localized(QStringLiteral("Copied PNG!"))
                                : l10n.localized(QStringLiteral("Copy Cutout")));
    const QColor copyAccent = copied ? StatusColors::green(context_.theme.preferredColorScheme()) : kOrange;
    copyButton_->setStyle(StudioSecondaryButtonStyle{copied, copyAccent, false});
    copyButton_->setSymbol(copied ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("doc.on.doc"));
    // While a preview is being computed, the cutout on screen may still belong to earlier
    // settings, so copying and saving wait for it. They also wait for a running export.
    const bool canExport = !cutout.isNull() && !processing && !store_.isExporting();
    copyButton_->setEnabled(canExport);
    saveButton_->setEnabled(canExport);
    const qsizetype fileCount = store_.files().size();
    // From two files up; for a single file the save button does the job.
    exportAllButton_->setVisible(fileCount >= 2);
    exportAllButton_->setText(countText(l10n, BRIMORA_TEXT("Export %n Cutout(s) to PNG"), qint64(fileCount)));

    // A null QImage has the size 0×0, so it is passed as no size at all and cannot be taken for a
    // real result.
    const auto estimate = RemoveBackgroundStore::outputSizeEstimate(
        store_.fullSourceSize(), store_.previewSourceSize(),
        cutout.isNull() ? std::nullopt : std::optional<QSize>(cutout.size()), removal.cropToSubject,
        store_.previewIsFullResolution());
    const double scale = context_.theme.fontScale();
    statusSpinner_->setVisible(store_.isExporting());
    // Undoes what the branches below may have set in an earlier run. Without it, the green of a
    // saved message or the font of the size estimate would carry over to the next text.
    statusText_->setForegroundRole(QPalette::PlaceholderText);
    statusText_->setFont(studioFont(StudioTextStyle::caption, scale, QFont::Medium));
    // One line serves three messages: a running export comes first, then the saved message, then
    // the size estimate.
    if (store_.isExporting()) {
        statusText_->setText(l10n.localized(QStringLiteral("Rendering full-resolution PNG…")));
    } else if (const auto& saved = store_.savedFeedback()) {
        statusText_->setText(*saved);
        // The label draws with its foreground role, which is PlaceholderText by default here. So
        // green is stored under WindowText and the role is switched to it; the reset above later
        // hides the green again without touching the palette.
        QPalette green = statusText_->palette();
        green.setColor(QPalette::WindowText, StatusColors::green(context_.theme.preferredColorScheme()));
        statusText_->setPalette(green);
        statusText_->setForegroundRole(QPalette::WindowText);
    } else {
        statusText_->setText(estimate.label());
        statusText_->setFont(studioFont(StudioTextStyle::caption, scale, std::nullopt, std::nullopt, true));
    }
    // The estimate's label is empty when no size is known, and the row then takes up no space.
    statusRow_->setVisible(!statusText_->text().isEmpty());
}

// Runs once from the constructor and again after each language change. It sets the texts that
// depend on the language alone; those that also depend on the store's state are left to refresh.
void RemoveBackgroundView::applyTexts()
{
    const LocalizationCenter& l10n = context_.l10n;
    startPaste_->setText(l10n.localized(QStringLiteral("Paste Image from Clipboard")));
    workPaste_->setText(l10n.localized(QStringLiteral("Paste Clipboard")));
    clearButton_->setText(l10n.localized(QStringLiteral("Clear")));
    optionsCard_->setTitle(l10n.localized(QStringLiteral("Cutout Options")));
    const auto fills = BackgroundRemoval::allBackgroundFills();
    for (qsizetype i = 0; i < fillChips_.size(); ++i)
        fillChips_[i]->setTitle(l10n.localized(fillTitle(fills[i])));
    cropToggle_->setText(l10n.localized(QStringLiteral("Auto-crop tightly to subject bounds")));
    originalTitle_->setText(l10n.localized(QStringLiteral("Original")));
    cutoutTitle_->setText(l10n.localized(QStringLiteral("Cutout Result")));
    saveButton_->setText(l10n.localized(QStringLiteral("Save PNG…")));
    // The clipboard chip and the remove tooltips are translated when they are created, so a new
    // language needs new chips.
    rebuildSourceStrip();
    refresh();
}

// Can run many times for one view, as on each return to the page. That is harmless for the files
// handed over, because they come with a revision by which the store takes each hand-over once.
void RemoveBackgroundView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    pageAppeared();
}

void RemoveBackgroundView::pageAppeared()
{
    const AppNavigation::ToolHandOver handOver = context_.navigation.handOver(ToolID::removeBackground);
    store_.handleInitialFiles(handOver.files, handOver.revision);
}

// Applies the change to a copy and stores it only if something differs. Clicking the fill that is
// already chosen thus starts no new preview, and the store still has the old settings to report
// beside the new ones.
void RemoveBackgroundView::changeSettings(const std::function<void(BackgroundRemoval::Settings&)>& change)
{
    BackgroundRemoval::Settings next = store_.removal();
    change(next);
    if (next != store_.removal())
        store_.setRemoval(next);
}

// Moving the blur from 12 to 13 on a blurred fill is debounced. Going from white to blurred, or
// switching the crop, refreshes at once, as each is a single click and not a stream of values.
void RemoveBackgroundView::settingsChanged(const BackgroundRemoval::Settings& from,
                                           const BackgroundRemoval::Settings& to)
{
    // Only dragging the blur of a blurred fill waits for the drag to settle.
    const bool debounced = from.backgroundFill == BackgroundFill::blurred && to.backgroundFill == BackgroundFill::blurred
                           && from.cropToSubject == to.cropToSubject && from.blurRadius != to.blurRadius;
    store_.refreshPreview(debounced);
}

// Adds the dropped files that are not listed yet, then selects the first one dropped, even if it
// was listed before. With a listed, dropping a and b adds only b and selects a.
void RemoveBackgroundView::addDroppedFiles(const QList<QUrl>& urls)
{
    const QList<QUrl> added = filesNotYetQueued(urls, store_.files());
    // The list is extended before the selection, so the strip already has a chip for the file when
    // it becomes active.
    if (!added.isEmpty())
        store_.setFiles(store_.files() + added);
    // constFirst must not be called on an empty list, so an empty drop leaves the selection as it
    // is.
    if (!urls.isEmpty())
        store_.select(PreviewSource::file(urls.constFirst()));
}
