/*
 * Lays out the editor and joins its document, selection, actions, player and playhead clock. A
 * project change refreshes the transport row at once; one that outdates the preview also starts a
 * debounced rebuild, which composes the video in the background and swaps it into the player at
 * the same moment of the recording. The player's time flows back into the playhead clock. Two time
 * scales meet here: the player and playhead count output seconds, after trim and speed, while the
 * timeline seeks in recording seconds. The destructor stops the work before it closes the
 * document.
 */
#include "video/editor/VideoStudioEditorView.h"

#include "framework/movie/PreviewPlayer.h"
#include "screenshot/capture/WallpaperLibrary.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/futures/WaitingWork.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioDivider.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/controls/StudioIconButton.h"
#include "ui/pages/StatusColors.h"
#include "ui/player/PreviewFrameView.h"
#include "video/editor/EditPreviewItem.h"
#include "video/editor/PlayheadClock.h"
#include "video/editor/StudioInspectorPane.h"
#include "video/editor/StudioTimelineView.h"
#include "video/engine/EditComposition.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

// How close to the end, in seconds, the player counts as finished, so that Play starts over.
constexpr double playEndSlack = 0.05;
// Keeps a restored position just short of the end of the new preview.
constexpr double lastFrameSlack = 0.01;

} // namespace

// What a preview build hands back to the GUI thread.
struct VideoStudioEditorView::Built {
    // Null when the build failed, and error then says why. Look at cancelled first: a stopped
    // build can still carry an item or an error text.
    std::shared_ptr<EditPreviewItem> item;
    double duration = 0;
    QString error;
    bool cancelled = false;
};

VideoStudioEditorView::VideoStudioEditorView(const QUrl& videoURL, PurgeScheduler& scheduler, QWidget* parent)
    : QWidget(parent), scheduler_(scheduler)
{
    player_ = new PreviewPlayer(this);
    playhead_ = new PlayheadClock(this);
    document_ = std::make_unique<VideoEditDocument>(videoURL, scheduler);
    selection_ = std::make_unique<VideoEditSelection>();
    // Takes references to the document, the selection and the playhead, so those three have to
    // exist first.
    actions_ = std::make_unique<VideoEditActions>(*document_, *selection_, *playhead_, this);
    // Before the timeline's and the inspector's: the transport shows a change first.
    connect(document_.get(), &VideoEditDocument::projectChanged, this, &VideoStudioEditorView::refreshTransport);
    // Separate from projectChanged, so that an edit of the export settings alone refreshes the
    // transport without a new preview.
    connect(document_.get(), &VideoEditDocument::previewOutdated, this, &VideoStudioEditorView::schedulePreviewRebuild);
    connect(document_.get(), &VideoEditDocument::loadFinished, this, &VideoStudioEditorView::loadFinished);
    connect(document_.get(), &VideoEditDocument::statusTextChanged, this, &VideoStudioEditorView::showStatusText);
    connect(actions_.get(), &VideoEditActions::scanningChanged, this, &VideoStudioEditorView::refreshTransportActions);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* mainRow = new QHBoxLayout;
    mainRow->setSpacing(0);
    root->addLayout(mainRow, 1);
    auto* column = new QVBoxLayout;
    // The timeline's panel lines up with the preview; its gutter lies in the column's margin.
    column->setContentsMargins(14, 14, 14 - StudioTimelineView::rightGutter, 14);
    column->setSpacing(10);
    mainRow->addLayout(column, 1);
    auto* aboveTimeline = new QVBoxLayout;
    // Gives back the gutter that the column's margin leaves out, so the preview ends 14 from the
    // right: 14 less the gutter, plus the gutter.
    aboveTimeline->setContentsMargins(0, 0, StudioTimelineView::rightGutter, 0);
    aboveTimeline->setSpacing(10);
    column->addLayout(aboveTimeline, 1);
    mainRow->addWidget(studioDivider(this, QFrame::VLine));
    inspector_ = new StudioInspectorPane(parts(), WallpaperLibrary::shared(), ToolTheme::recordScreen(), this);
    inspector_->setFixedWidth(StudioInspectorPane::paneWidth);
    mainRow->addWidget(inspector_);

    preview_ = new PreviewFrameView(this);
    preview_->setCornerRadius(previewCornerRadius);
    aboveTimeline->addWidget(preview_, 1);

    auto* clock = new QWidget(this);
    auto* clockRow = new QHBoxLayout(clock);
    clockRow->setContentsMargins(0, 0, 0, 0);
    clockRow->setSpacing(8);
    startButton_ = new StudioIconButton(QStringLiteral("backward.end.fill"), 30, false, ToolTheme::accent().primary,
                                        localized(QStringLiteral("Seek to start")), this);
    // Plain, as the button beside it: the recorder's red on its own dark tint could barely be seen.
    playButton_ = new StudioIconButton(QStringLiteral("play.fill"), 22, false, ToolTheme::accent().primary,
                                       std::nullopt, this);
    playButton_->setObjectName(QStringLiteral("playButton"));
    transportLabel_ = new TransportPlayheadLabel(*playhead_, this);
    clockRow->addWidget(startButton_);
    clockRow->addWidget(playButton_);
    clockRow->addWidget(transportLabel_);
    auto* transport = new StudioFlowLayout(10, 8, StudioFlowLayout::Alignment::leading);
    transport->addWidget(clock);
    addTransportActions(*transport);
    aboveTimeline->addLayout(transport);
    // The timeline reports seeks in recording seconds, which seekToSourceTime converts for the
    // player.
    timeline_ = StudioTimelineView::attach(
        parts(), [this](double seconds) { seekToSourceTime(seconds); }, this);
    column->addWidget(timeline_);

    statusBar_ = new QFrame(this);
    auto* statusColumn = new QVBoxLayout(statusBar_);
    statusColumn->setContentsMargins(0, 0, 0, 0);
    statusColumn->setSpacing(0);
    auto* divider = new QFrame(statusBar_);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    statusColumn->addWidget(divider);
    statusLabel_ = new QLabel(statusBar_);
    statusLabel_->setForegroundRole(QPalette::PlaceholderText);
    statusLabel_->setContentsMargins(14, 6, 14, 6);
    statusColumn->addWidget(statusLabel_);
    // Shown by showStatusText once the document has a text.
    statusBar_->hide();
    root->addWidget(statusBar_);

    connect(startButton_, &QAbstractButton::clicked, this, &VideoStudioEditorView::seekToStart);
    connect(playButton_, &QAbstractButton::clicked, this, &VideoStudioEditorView::togglePlayback);
    connect(player_, &PreviewPlayer::frameChanged, this, [this] { preview_->setFrame(player_->currentFrame()); });
    connect(player_, &PreviewPlayer::currentTimeChanged, this, [this](double seconds) {
        // A NaN or infinite time leaves the playhead where it is, and a negative one counts as 0.
        if (std::isfinite(seconds))
            playhead_->setSeconds(std::max(seconds, 0.0));
    });
    // Catches changes the player makes by itself; those started by togglePlayback arrive here too
    // and are harmless, as setPlaying ignores a repeated value.
    connect(player_, &PreviewPlayer::playingChanged, this, &VideoStudioEditorView::setPlaying);
    connect(player_, &PreviewPlayer::didPlayToEnd, this, [this] {
        setPlaying(false);
        player_->pause();
    });
    // Gives the play button and the label their first state from the document's initial project,
    // before a load replaces it.
    refreshTransport();
    // Comes last, when the widgets exist and the signals are connected, so that what the load
    // reports has somewhere to go.
    document_->load();
}

// Runs while the child widgets and the members still exist; Qt deletes the children later, in the
// base class destructor.
VideoStudioEditorView::~VideoStudioEditorView() { tearDown(); }

void VideoStudioEditorView::loadFinished()
{
    const VideoEditProject& project = document_->project();
    // The inspector opens on the recording's first zoom and first mask.
    selection_->setSelectedZoomID(project.zoomSegments.isEmpty() ? std::nullopt
                                                                 : std::optional(project.zoomSegments.first().id));
    selection_->setSelectedMaskID(project.masks.isEmpty() ? std::nullopt : std::optional(project.masks.first().id));
    // A load is a single change, so the preview is built at once and not after the debounce.
    rebuildPreview();
}

void VideoStudioEditorView::schedulePreviewRebuild()
{
    // Each call restarts the wait, so a quick series of edits, such as a drag, leads to one
    // rebuild after the last of them.
    scheduler_.cancel(rebuildTask_);
    rebuildTask_ = scheduler_.schedule(debounceMs, [self = QPointer(this)] {
        if (!self)
            return;
        // The task has run, so its id is cleared before rebuildPreview, which would otherwise try
        // to cancel it.
        self->rebuildTask_ = 0;
        self->rebuildPreview();
    });
}

double VideoStudioEditorView::currentOutputPosition() const
{
    // The player knows best while it has an item; without one, or with a time that is not finite,
    // the playhead's position serves. Both are output seconds.
    if (player_->hasItem() && std::isfinite(player_->currentTime()))
        return std::max(player_->currentTime(), 0.0);
    return playhead_->seconds();
}

void VideoStudioEditorView::rebuildPreview()
{
    // A direct call also drops a waiting rebuild, which would only repeat this work.
    scheduler_.cancel(std::exchange(rebuildTask_, 0));
    // The build under way is asked to stop, and the next one gets a new source because a requested
    // stop cannot be withdrawn.
    rebuildStop_.request_stop();
    rebuildStop_ = std::stop_source();
    Q_EMIT rebuildStarted();

    // The position belongs to the preview on screen, so it is kept together with the trim start
    // and speed recorded for that preview. The project's current values may already differ and
    // would map it to another moment.
    const double position = currentOutputPosition();
    const double oldTrimStart = lastBuiltTrimStart_;
    const double oldSpeed = lastBuiltPlaybackSpeed_;
    // Either sign of playing counts, the player's own state or the one the button shows, so
    // playback resumes after the swap.
    const bool wasPlaying = player_->isPlaying() || isPlaying_;
    // Copies the document's values on the GUI thread, so edits made during the build do not reach
    // the worker.
    QFuture<std::shared_ptr<Built>> building = runComputing(
        [path = document_->videoPath(), camera = document_->cameraPath(), metadata = document_->metadata(),
         project = document_->project(), stop = rebuildStop_.get_token()] {
            auto built = std::make_shared<Built>();
            const EditCompositionCaps caps{maxPreviewHeight, std::nullopt, maxPreviewFrameRate};
            auto result = buildEditComposition(path, camera, metadata, project, caps, stop);
            if (!result) {
                // An error that follows a stop request counts as a cancellation, so an abandoned
                // build shows no message.
                built->cancelled = stop.stop_requested() || result.error().isCancellation();
                built->error = result.error().userFacingMessage();
                return built;
            }
            auto item = EditPreviewItem::open(*result);
            if (!item) {
                built->cancelled = stop.stop_requested();
                built->error = item.error().localizedMessage();
                return built;
            }
            // A stop may arrive after the work has succeeded; the finished item is then thrown
            // away as well.
            built->cancelled = stop.stop_requested();
            built->item = std::move(*item);
            built->duration = result->duration;
            return built;
        });
    thenIfNewest(building, this, rebuildGeneration_,
                 [this, position, oldTrimStart, oldSpeed, wasPlaying](const std::shared_ptr<Built>& built) {
                     if (built->cancelled)
                         return;
                     // A failed build leaves the old preview in the player and just reports the
                     // error.
                     if (!built->item) {
                         document_->setStatusText(
                             formatText(localized(QStringLiteral("Preview build error: %@")), {built->error}));
                         return;
                     }
                     lastBuiltTrimStart_ = document_->project().trimStart;
                     lastBuiltPlaybackSpeed_ = editSpeedFloor(document_->project().playbackSpeed);
                     playhead_->reset();
                     player_->replaceItem(built->item);
                     // The playhead stays on the same moment of the recording.
                     const double duration = built->duration;
                     // A function and not a value, because it is worked out twice: for the seek
                     // and again in finish, when the project may have been edited in between. For
                     // a 10 s preview the result is at most 9.99; the inner floor keeps it from
                     // going below 0 when the preview is shorter than the slack.
                     const auto target = [this, duration, position, oldTrimStart, oldSpeed] {
                         const double source = editSourceSeconds(oldTrimStart, oldSpeed, position);
                         const VideoEditProject& project = document_->project();
                         return std::min(
                             std::max(duration - lastFrameSlack, 0.0),
                             editOutputSeconds(project.trimStart, project.trimEnd, project.playbackSpeed, source));
                     };
                     // Marks the seek below, so that its completion can tell whether a newer
                     // rebuild has begun and then leave everything alone.
                     const quint64 generation = rebuildGeneration_.take();
                     // Runs once the new item stands at the right place; playback resumes before
                     // previewReplaced is emitted.
                     const auto finish = [this, target, wasPlaying] {
                         playhead_->setSeconds(target());
                         if (wasPlaying)
                             player_->play();
                         Q_EMIT previewReplaced();
                     };
                     const double at = target();
                     // A new item needs no seek to its start, and an empty one has nowhere to seek
                     // to; both finish straight away.
                     if (at > 0 && at < duration) {
                         // The completion can come after the view is gone. finish captures the
                         // plain this, so the pointer test has to come before it is called.
                         player_->seek(at, [self = QPointer(this), generation, finish](bool) {
                             if (self && self->rebuildGeneration_.isNewest(generation))
                                 finish();
                         });
                     } else {
                         finish();
                     }
                 });
}

void VideoStudioEditorView::seekToStart()
{
    // Both are set, so the playhead jumps at once without waiting for the player to report its new
    // time.
    player_->seek(0);
    playhead_->setSeconds(0);
}

void VideoStudioEditorView::togglePlayback()
{
    if (player_->isPlaying()) {
        player_->pause();
        setPlaying(false);
        return;
    }
    const double duration = player_->duration();
    // With a 10 s preview, a player standing at 9.96 is past 9.95, so Play starts again from 0
    // instead of stopping at once. A duration that is zero or not finite skips the test.
    if (std::isfinite(duration) && duration > 0 && player_->currentTime() >= duration - playEndSlack) {
        player_->seek(0);
        playhead_->setSeconds(0);
    }
    player_->play();
    setPlaying(true);
}

void VideoStudioEditorView::seekToSourceTime(double sourceSeconds)
{
    const VideoEditProject& project = document_->project();
    // Converts the recording time to output time with the current trim and speed.
    const double output = editOutputSeconds(project.trimStart, project.trimEnd, project.playbackSpeed, sourceSeconds);
    // Moves the playhead first, so it follows the mouse even while the player is still catching
    // up.
    playhead_->setSeconds(output);
    PlayheadSeeker seeker;
    // The clock may use these functions later, so they watch the player through a guarded pointer
    // instead of relying on it to exist.
    seeker.hasItem = [player = QPointer(player_)] { return player && player->hasItem(); };
    seeker.seekExactly = [player = QPointer(player_)](double target, std::function<void()> completion) {
        if (player)
            player->seek(target, [completion = std::move(completion)](bool) { completion(); });
    };
    // Rounds to whole steps of 1/600 s: 1.2345 becomes 741/600, which is 1.235.
    playhead_->seek(seeker, std::round(output * 600) / 600);
}

void VideoStudioEditorView::showStatusText()
{
    const std::optional<QString> text = document_->statusText();
    // No text hides the whole bar, its dividing line included, so the space goes back to the
    // editor.
    if (!text) {
        statusBar_->hide();
        return;
    }
    statusLabel_->setText(*text);
    statusBar_->show();
}

void VideoStudioEditorView::setPlaying(bool playing)
{
    // The same change can arrive from the button and from the player; the second one stops here.
    if (isPlaying_ == playing)
        return;
    isPlaying_ = playing;
    refreshTransport();
}

void VideoStudioEditorView::refreshTransport()
{
    playButton_->setSymbol(isPlaying_ ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    const VideoEditProject& project = document_->project();
    // Shows the length of the output: a trim from 2 to 12 at double speed lasts 5 s. The floor of
    // 0.1 covers an empty or reversed trim.
    transportLabel_->setTrimDuration(
        std::max((project.trimEnd - project.trimStart) / editSpeedFloor(project.playbackSpeed), 0.1));
    // The Auto-Zoom button depends on metadata that a load brings, so it is refreshed along with
    // the rest.
    refreshTransportActions();
}

void VideoStudioEditorView::tearDown()
{
    // The order matters: the player is silenced first, then the waiting rebuild, the running build
    // and the actions are stopped. The document closes last, so its final save comes after the
    // sources of change have been told to stop.
    player_->pause();
    player_->clear();
    scheduler_.cancel(std::exchange(rebuildTask_, 0));
    rebuildStop_.request_stop();
    actions_->stopWork();
    playhead_->reset();
    document_->close();
}

void VideoStudioEditorView::addTransportActions(StudioFlowLayout& row)
{
    const StudioSecondaryButtonStyle neutral{false, ToolTheme::accent().primary, false};
    auto* addZoom = new StudioButton(localized(BRIMORA_TEXT("Add Zoom")), neutral, this);
    auto* addBlur = new StudioButton(localized(BRIMORA_TEXT("+ Blur")), neutral, this);
    autoBlurButton_ = new StudioButton(QString(), neutral, this);
    autoBlurButton_->setSymbol(QStringLiteral("shield.lefthalf.filled"));
    autoZoomButton_ = new StudioButton(QString(), neutral, this);
    // Appears only when refreshTransportActions counts at least one click.
    autoZoomButton_->hide();
    for (StudioButton* button : {addZoom, addBlur, autoBlurButton_, autoZoomButton_}) {
        button->setControlSize(StudioControlSize::small);
        row.addWidget(button);
    }
    connect(addZoom, &QAbstractButton::clicked, actions_.get(), &VideoEditActions::onAddZoomAtPlayhead);
    // Goes through a lambda because onAddMask needs the kind of mask, which the click does not
    // carry.
    connect(addBlur, &QAbstractButton::clicked, this, [this] { actions_->onAddMask(VideoMaskSegment::Kind::blur); });
    connect(autoBlurButton_, &QAbstractButton::clicked, actions_.get(), &VideoEditActions::onAutoBlurPII);
    connect(autoZoomButton_, &QAbstractButton::clicked, actions_.get(), &VideoEditActions::onRegenerateAutoZoom);
    // The orange of the auto-blur button is chosen for the colour scheme in use, so it is set
    // again when the theme changes.
    connect(&ThemeManager::shared(), &ThemeManager::themeChanged, this,
            &VideoStudioEditorView::refreshTransportActions);
    connect(&LocalizationCenter::shared(), &LocalizationCenter::effectiveLanguageChanged, this,
            [this, addZoom, addBlur] {
                // These two texts do not depend on any state, so nothing else sets them again
                // after a language change.
                addZoom->setText(localized(BRIMORA_TEXT("Add Zoom")));
                addBlur->setText(localized(BRIMORA_TEXT("+ Blur")));
                refreshTransportActions();
            });
}

void VideoStudioEditorView::refreshTransportActions()
{
    // Does nothing until addTransportActions has made the buttons.
    if (!autoBlurButton_)
        return;
    autoBlurButton_->setText(actions_->isScanningPII() ? localized(BRIMORA_TEXT("Scanning…"))
                                                       : localized(BRIMORA_TEXT("Auto-Blur PII")));
    autoBlurButton_->setEnabled(!actions_->isScanningPII());
    autoBlurButton_->setStyle(
        StudioSecondaryButtonStyle{false, StatusColors::orange(ThemeManager::shared().preferredColorScheme()), false});
    // Recordings without metadata have no clicks to zoom on and are treated as having zero.
    const qsizetype clicks = document_->metadata() ? document_->metadata()->clicks.size() : 0;
    autoZoomButton_->setText(countText(LocalizationCenter::shared(), BRIMORA_TEXT("Auto-Zoom (%n click(s))"), clicks));
    autoZoomButton_->setVisible(clicks > 0);
}
