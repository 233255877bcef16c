/*
 * Builds the Quick Trim controls and keeps them in line with the store. Clicks and drags change
 * the output settings or the preview state, whose change signals lead to refresh(), which rewrites
 * the widgets from stored values. A change of player goes through refreshPlayer() first, which
 * swaps the preview for a text and then calls refresh() itself. The trim points live only in the
 * settings, so the range rows, the Set Start and Set End buttons and the export share the same
 * pair.
 */
#include "video/converter/pages/VideoTrimTab.h"

#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioChipButton.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/controls/StudioToggleRow.h"
#include "ui/player/PreviewPlayerView.h"
#include "video/converter/pages/VideoTabPieces.h"
#include "video/converter/pages/VideoTabRuns.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {


// Returns the text as a key; the constructor passes it through the localization center before
// showing it. A mode other than passthrough gets the re-encode wording, so a further mode would
// need its own case here and in modeSubtitle.
QString modeTitle(VideoTrimMode mode)
{
    return mode == VideoTrimMode::passthrough ? BRIMORA_TEXT("Instant Passthrough")
                                              : BRIMORA_TEXT("Frame-Accurate Re-encode");
}

QString modeSubtitle(VideoTrimMode mode)
{
    return mode == VideoTrimMode::passthrough ? BRIMORA_TEXT("Zero quality loss · Super fast")
                                              : BRIMORA_TEXT("Exact cut boundaries");
}

} // namespace

// The context is moved into run_, and from there on only run_ is used. Everything is created
// first, then the store's signals are connected, and refreshPlayer() comes last to fill in the
// initial state.
VideoTrimTab::VideoTrimTab(VideoToolView::RunContext run, const ToolTheme& theme, ThemeManager& themeManager,
                           QWidget* parent)
    : QWidget(parent), run_(std::move(run))
{
    const LocalizationCenter& l10n = run_.l10n;
    const double scale = themeManager.fontScale();
    QVBoxLayout* layout = videoTabColumn(this);

    hintRow_ = new QWidget(this);
    auto* hintLayout = new QHBoxLayout(hintRow_);
    hintLayout->setContentsMargins(0, 0, 0, 0);
    hintLayout->setSpacing(6);
    hintSymbol_ = new StudioSymbolView(QStringLiteral("info.circle"),
                                       studioFontSize(::baseSize(StudioTextStyle::caption), scale), hintRow_);
    // The colour is a fixed value taken from the current palette and does not follow a later
    // change by itself, which is why changeEvent sets it again.
    hintSymbol_->setColor(StudioControlColors::secondaryOf(*this));
    hintLayout->addWidget(hintSymbol_);
    hint_ = videoCaptionLabel(QString(), scale, hintRow_, QFont::Normal);
    hint_->setWordWrap(true);
    hintLayout->addWidget(hint_, 1);
    layout->addWidget(hintRow_);

    playerView_ = new PreviewPlayerView(this);
    playerView_->setFixedHeight(previewHeight);
    playerView_->setScreenShape(10, 0.1);
    layout->addWidget(playerView_);

    playerControls_ = new QWidget(this);
    auto* controls = new StudioFlowLayout(8, 8, StudioFlowLayout::Alignment::leading, playerControls_);
    controls->setContentsMargins(0, 0, 0, 0);
    const auto addButton = [&](const QString& symbol) {
        auto* button = new StudioButton(QString(), StudioSecondaryButtonStyle{false, ToolTheme::accent().primary, false},
                                        themeManager, playerControls_);
        button->setControlSize(StudioControlSize::small);
        button->setSymbol(symbol);
        controls->addWidget(button);
        return button;
    };
    // The button gets no text here; refresh() sets Play or Pause together with the matching
    // symbol.
    play_ = addButton(QStringLiteral("play.fill"));
    connect(play_, &QAbstractButton::clicked, this, [this] {
        VideoConverterStore& store = run_.store;
        PreviewPlayer* player = store.preview().previewPlayer();
        // The controls are hidden without a player, but the pointer is fetched at each click
        // rather than kept, since the preview can replace or drop its player.
        if (!player)
            return;
        if (store.preview().isPreviewPlaying()) {
            // The player is told first, then the flag is stored. The button is not touched here:
            // the flag's change signal runs refresh(), which swaps its text and symbol.
            player->pause();
            store.preview().setIsPreviewPlaying(false);
        } else {
            player->play();
            store.preview().setIsPreviewPlaying(true);
        }
    });
    setStart_ = addButton(QString());
    setStart_->setText(l10n.localized(QStringLiteral("Set Start Here")));
    connect(setStart_, &QAbstractButton::clicked, this,
            [this] { run_.store.preview().setTrimPointFromPlayhead(true); });
    setEnd_ = addButton(QString());
    setEnd_->setText(l10n.localized(QStringLiteral("Set End Here")));
    connect(setEnd_, &QAbstractButton::clicked, this, [this] { run_.store.preview().setTrimPointFromPlayhead(false); });
    selection_ = new VideoValueLabel(
        theme, studioCustomFont(12, QFont::DemiBold, StudioFontDesign::monospaced, false, scale), playerControls_);
    controls->addWidget(selection_);
    layout->addWidget(playerControls_);

    noPlayer_ = videoCaptionLabel(l10n.localized(QStringLiteral("Select a video above to preview and set Start / End points.")),
                                  scale, this, QFont::Normal);
    noPlayer_->setWordWrap(true);
    layout->addWidget(noPlayer_);

    range_ = new VideoClipRangeRows(l10n.localized(QStringLiteral("Start Time")),
                                    l10n.localized(QStringLiteral("End Time")), theme, themeManager, this);
    connect(range_, &VideoClipRangeRows::startMoved, this, &VideoTrimTab::moveStart);
    connect(range_, &VideoClipRangeRows::endMoved, this, &VideoTrimTab::moveEnd);
    layout->addWidget(range_);

    auto* modeBox = new QWidget(this);
    auto* modeStack = new QVBoxLayout(modeBox);
    modeStack->setContentsMargins(0, 0, 0, 0);
    QLayout* modes = videoChipGroup(l10n.localized(QStringLiteral("Trim Mode")), scale, modeBox, modeStack, true);
    // Chips are appended in the order of allVideoTrimModes(), and refresh() pairs chip i with mode
    // i of that list. Adding or reordering chips apart from it would highlight the wrong one.
    for (const VideoTrimMode mode : allVideoTrimModes()) {
        const QString title = l10n.localized(modeTitle(mode));
        auto* chip = new StudioChipButton(title, l10n.localized(modeSubtitle(mode)), false, theme, false, themeManager,
                                          modes->parentWidget());
        // Names the chip by its title alone, so assistive tools do not depend on the two-line text
        // with its subtitle.
        chip->setAccessibleName(title);
        modes->addWidget(chip);
        modeChips_.append(chip);
        // A click only stores the mode; the chip's selected look follows from refresh(), so
        // exactly the stored mode is highlighted.
        connect(chip, &QAbstractButton::clicked, this, [this, mode] { run_.store.settings().setTrimMode(mode); });
    }
    layout->addWidget(modeBox);

    stripRow_ = videoStripMetadataRow(l10n, run_.store.settings().trimStripMetadata(), theme, themeManager, this,
                                      [this](bool on) { run_.store.settings().setTrimStripMetadata(on); });
    layout->addWidget(stripRow_);

    export_ = videoRunButton(l10n.localized(QStringLiteral("Export Trimmed Clip")), QStringLiteral("scissors"), theme,
                             themeManager, this, [this] { startQuickTrim(run_); });

    VideoConverterStore& store = run_.store;
    const auto refreshTab = [this] { refresh(); };
    refreshOnQueueAndRuns(store.queue(), store.runs(), this, refreshTab);
    // The loop works because the four signals share one signature, so their member pointers have
    // the same type. A signal with different parameters would need its own connect.
    for (const auto signal : {&VideoOutputSettings::trimStartChanged, &VideoOutputSettings::trimEndChanged,
                              &VideoOutputSettings::trimModeChanged, &VideoOutputSettings::trimStripMetadataChanged})
        connect(&store.settings(), signal, this, refreshTab);
    connect(&store.preview(), &VideoTrimPreview::isPreviewPlayingChanged, this, refreshTab);
    // Goes to refreshPlayer and not refresh, because a new or missing player also changes which
    // widgets are visible.
    connect(&store.preview(), &VideoTrimPreview::previewPlayerChanged, this, &VideoTrimTab::refreshPlayer);
    refreshPlayer();
}

void VideoTrimTab::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The hint's symbol takes the secondary colour of the scheme in effect.
    if (event->type() == QEvent::PaletteChange)
        hintSymbol_->setColor(StudioControlColors::secondaryOf(*this));
}

// Stores a dragged start so that it stays at least videoShortestClip before the end: with the end
// at 10, a drag to 12 stores 10 minus videoShortestClip. When the end is closer to zero than that
// length, the inner max keeps the limit at 0 instead of letting it go negative.
void VideoTrimTab::moveStart(double seconds)
{
    VideoConverterStore& store = run_.store;
    store.settings().setTrimStart(std::min(seconds, std::max(store.settings().trimEnd() - videoShortestClip, 0.0)));
    // The player decodes the exact frame; a newer seek replaces a pending one.
    if (PreviewPlayer* player = store.preview().previewPlayer())
        player->seek(std::max(store.settings().trimStart(), 0.0));
}

// The counterpart of moveStart: the end gives way while the start stays put. With the start at 5,
// a drag to 3 stores 5 plus videoShortestClip.
void VideoTrimTab::moveEnd(double seconds)
{
    VideoConverterStore& store = run_.store;
    store.settings().setTrimEnd(std::max(seconds, store.settings().trimStart() + videoShortestClip));
    if (PreviewPlayer* player = store.preview().previewPlayer())
        player->seek(std::max(store.settings().trimEnd(), 0.0));
}

// Passes the current player, or null, to the view and shows either the preview with its buttons or
// the text asking for a video. The range rows, mode chips and export button stay visible in both
// cases.
void VideoTrimTab::refreshPlayer()
{
    PreviewPlayer* player = run_.store.preview().previewPlayer();
    playerView_->setPlayer(player);
    playerView_->setVisible(player != nullptr);
    playerControls_->setVisible(player != nullptr);
    noPlayer_->setVisible(player == nullptr);
    refresh();
}

// Reads everything from the store and can run at any time and in any number; it keeps no state
// between calls. It has to stay free of store writes, since the signals those emit would call it
// again.
void VideoTrimTab::refresh()
{
    const VideoConverterStore& store = run_.store;
    const LocalizationCenter& l10n = run_.l10n;
    const QList<QUrl>& files = store.queue().files();
    // With one file there is nothing to clear up, so the hint appears from two files on. The same
    // test guards files.first(), which must not be called on an empty list.
    hintRow_->setVisible(files.size() >= 2);
    if (files.size() >= 2)
        hint_->setText(formatText(l10n.localized(QStringLiteral("Quick Trim applies to the first video (%@).")),
                                  {QFileInfo(files.first().toLocalFile()).fileName()}));

    const bool playing = store.preview().isPreviewPlaying();
    play_->setText(l10n.localized(playing ? QStringLiteral("Pause") : QStringLiteral("Play")));
    play_->setSymbol(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));

    // The rows and the label show the range that clipRange makes of the stored points and the
    // inspected duration, so both agree with each other even where it differs from the raw
    // settings.
    const VideoClipRange range = clipRange(store.settings().trimStart(), store.settings().trimEnd(),
                                           inspectedDuration(store.queue()));
    range_->setRange(range.start, range.end, range.duration);
    // The length is held at zero or above, so a reversed range never shows a negative time. A
    // range from 10 to 75 seconds gives 65, shown as 1:05.
    selection_->setText(formatText(l10n.localized(QStringLiteral("Selected: %@")),
                                   {VideoToolView::durationText(std::max(range.end - range.start, 0.0))}));

    for (qsizetype i = 0; i < modeChips_.size(); ++i)
        modeChips_[i]->setSelected(allVideoTrimModes()[i] == store.settings().trimMode());
    // Set only on a difference, so the user's own toggle, which comes back here through the
    // settings signal, is not applied a second time.
    if (stripRow_->isOn() != store.settings().trimStripMetadata())
        stripRow_->setOn(store.settings().trimStripMetadata());
    // Export needs a queued file and no trim already running. A file is ruled out only once
    // inspection has found it to have no video, so the button is usable while inspection is still
    // going on.
    export_->setEnabled(!files.isEmpty() && !VideoToolView::inspectedFileLacksVideo(store.queue())
                        && !store.runs().isTabRunning(VideoSuiteTab::trim));
}
