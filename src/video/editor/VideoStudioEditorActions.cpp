// The editor's actions: zooms and masks at the playhead, the auto-blur scan,
// transcription, caption files and the video export, with the transport row's
// buttons that start some of them.
#include "video/editor/VideoStudioEditorView.h"

#include "framework/ToolIDs.h"
#include "framework/jobs/JobEngine.h"
#include "platform/AtomicFileWrite.h"
#include "services/futures/WaitingWork.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/pages/StatusColors.h"
#include "video/editor/PlayheadClock.h"
#include "video/engine/AutoZoomGenerator.h"
#include "video/engine/CaptionSubtitles.h"
#include "video/engine/EditSegments.h"
#include "video/engine/RecordingAnalysis.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// Where a new zoom or mask starts and ends: at the playhead, kept clear of the
// recording's last `tail` seconds, at most `length` long.
std::pair<double, double> spanAtPlayhead(double t, double total, double tail, double length)
{
    // With total 10, tail 1.4 and length 2.2, a playhead at 9.5 gives a start of 8.6 and an end
    // cut from 10.8 to 10. In a recording shorter than the tail the 0.1 takes over: with total 1
    // the start is at most 0.1.
    const double start = std::min(std::max(total - tail, 0.1), t);
    return {start, std::min(start + length, total)};
}

// The project with the segments added to one of its lists, kept in order of start.
template <typename Segment>
VideoEditProject withSegmentsAdded(VideoEditProject project, QList<Segment> VideoEditProject::*list,
                                   const QList<Segment>& added)
{
    // The project came in by value, so this changes a copy; the editor's own project stays as it
    // is until the caller passes the result to setProject.
    QList<Segment>& segments = project.*list;
    segments.append(added);
    // Stable, so of segments with the same start the ones already in the list stay ahead of the
    // added ones.
    std::stable_sort(segments.begin(), segments.end(),
                     [](const Segment& a, const Segment& b) { return a.start < b.start; });
    return project;
}

// Runs function on the GUI thread while the view lives; callable from any thread.
template <typename Function>
void postWhileAlive(const QPointer<VideoStudioEditorView>& view, Function function)
{
    // Queued to the application object and not to the view, since the view may already be gone
    // when a worker posts. The pointer is tested on the GUI thread, where the view is destroyed,
    // so it cannot vanish between the test and the call.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [view, function = std::move(function)]() mutable {
            if (view)
                function(*view);
        },
        Qt::QueuedConnection);
}

// The save dialog's proposal: the recording's base name with the ending, in the
// user's output folder when one is set, else beside the recording.
QString proposedSavePath(const QString& videoPath, const QString& ending, const std::optional<QString>& customFolder)
{
    // completeBaseName drops just the last ending: "talk.v2.mov" with "-studio.mp4" becomes
    // "talk.v2-studio.mp4".
    const QFileInfo recording(videoPath);
    return ImageSaveDialog::proposedPath(recording.completeBaseName() + ending,
                                         customFolder.value_or(recording.absolutePath()));
}

// What one export format needs along the way: the ending for the proposed name, the file type for
// the save dialog, and the note stored with the finished job.
struct ExportFormat {
    QString extension;
    ImageSaveDialog::FileType type;
    QString note;
};

ExportFormat exportFormat(VideoExportSettings::Format format)
{
    switch (format) {
    case VideoExportSettings::Format::mp4:
        return {QStringLiteral("mp4"), ImageSaveDialog::FileType::mp4, QStringLiteral("MP4 (H.264)")};
    case VideoExportSettings::Format::mov:
        return {QStringLiteral("mov"), ImageSaveDialog::FileType::quickTime, QStringLiteral("MOV (Best Quality)")};
    case VideoExportSettings::Format::gif:
        return {QStringLiteral("gif"), ImageSaveDialog::FileType::gif, QStringLiteral("GIF (15 fps)")};
    }
    // Reached only by a value outside the enum; the extension and the note are then empty.
    return {};
}

} // namespace

void VideoStudioEditorView::setActionServices(ActionServices services)
{
    // Clearing the flag makes the next actionServices() call fill in whatever the caller left
    // empty here.
    actionServices_ = std::move(services);
    actionServicesFilled_ = false;
}

// Fills the empty services with the real ones on first use and keeps those already set, so a
// caller can replace a single one. The result refers to the member itself, so a later
// setActionServices changes what a held reference shows.
const VideoStudioEditorView::ActionServices& VideoStudioEditorView::actionServices()
{
    if (actionServicesFilled_)
        return actionServices_;
    ActionServices& s = actionServices_;
    if (!s.jobEngine)
        s.jobEngine = &JobEngine::shared();
    if (!s.chooseSavePath)
        s.chooseSavePath = [](QWidget* parent, const QString& proposed, ImageSaveDialog::FileType type) {
            return ImageSaveDialog::choose(parent, proposed, type);
        };
    // Captures the engine pointer by value, so the job engine has to be filled in before this
    // point.
    if (!s.customOutputFolder)
        s.customOutputFolder = [engine = s.jobEngine] { return ImageSaveDialog::customOutputFolder(*engine); };
    if (!s.transcribe)
        s.transcribe = [](const QString& path, SubtitleLanguage language,
                          const WordTimestampTranscriber::Progress& progress, std::stop_token stop) {
            return WordTimestampTranscriber::transcribe(path, language, progress, std::move(stop));
        };
    if (!s.scanFrame)
        s.scanFrame = &scanFrameForPrivacyMasks;
    if (!s.exportVideo)
        s.exportVideo = &exportEditedVideo;
    actionServicesFilled_ = true;
    return actionServices_;
}

void VideoStudioEditorView::addTransportActions(StudioFlowLayout& row)
{
    const StudioSecondaryButtonStyle neutral{false, ToolTheme::accent().primary, false};
    auto* addZoom = new StudioButton(localized(BRIMORA_TEXT("Add Zoom")), neutral, this);
    auto* addBlur = new StudioButton(localized(BRIMORA_TEXT("+ Blur")), neutral, this);
    autoBlurButton_ = new StudioButton(QString(), neutral, this);
    autoBlurButton_->setSymbol(QStringLiteral("shield.lefthalf.filled"));
    autoZoomButton_ = new StudioButton(QString(), neutral, this);
    // Stays hidden until refreshTransportActions finds recorded clicks.
    autoZoomButton_->hide();
    for (StudioButton* button : {addZoom, addBlur, autoBlurButton_, autoZoomButton_}) {
        button->setControlSize(StudioControlSize::small);
        row.addWidget(button);
    }
    connect(addZoom, &QAbstractButton::clicked, this, &VideoStudioEditorView::onAddZoomAtPlayhead);
    connect(addBlur, &QAbstractButton::clicked, this, [this] { onAddMask(VideoMaskSegment::Kind::blur); });
    connect(autoBlurButton_, &QAbstractButton::clicked, this, &VideoStudioEditorView::onAutoBlurPII);
    connect(autoZoomButton_, &QAbstractButton::clicked, this, &VideoStudioEditorView::onRegenerateAutoZoom);
    // The auto-blur button's orange depends on the colour scheme, so a theme change has to set its
    // style again.
    connect(&ThemeManager::shared(), &ThemeManager::themeChanged, this,
            &VideoStudioEditorView::refreshTransportActions);
    // The two add buttons have fixed texts and are translated again here; the other two get theirs
    // in refreshTransportActions, which knows the scan state and the click count.
    connect(&LocalizationCenter::shared(), &LocalizationCenter::effectiveLanguageChanged, this,
            [this, addZoom, addBlur] {
                addZoom->setText(localized(BRIMORA_TEXT("Add Zoom")));
                addBlur->setText(localized(BRIMORA_TEXT("+ Blur")));
                refreshTransportActions();
            });
}

void VideoStudioEditorView::refreshTransportActions()
{
    // No button means the row is not built yet. One test covers both buttons, because
    // addTransportActions creates them together.
    if (!autoBlurButton_)
        return;
    autoBlurButton_->setText(isScanningPII_ ? localized(BRIMORA_TEXT("Scanning…"))
                                            : localized(BRIMORA_TEXT("Auto-Blur PII")));
    autoBlurButton_->setEnabled(!isScanningPII_);
    autoBlurButton_->setStyle(
        StudioSecondaryButtonStyle{false, StatusColors::orange(ThemeManager::shared().preferredColorScheme()), false});
    // Missing metadata counts as no clicks, which hides the Auto-Zoom button below.
    const qsizetype clicks = metadata_ ? metadata_->clicks.size() : 0;
    autoZoomButton_->setText(countText(LocalizationCenter::shared(), BRIMORA_TEXT("Auto-Zoom (%n click(s))"), clicks));
    autoZoomButton_->setVisible(clicks > 0);
}

double VideoStudioEditorView::playheadSourceTime() const
{
    // The playhead counts seconds of the trimmed and sped-up output, while zooms and masks are
    // placed in recording time. Use this value, not the playhead's own, when placing a segment.
    return std::max(editSourceSeconds(project_.trimStart, project_.playbackSpeed, playhead_->seconds()), 0.0);
}

VideoMaskSegment VideoStudioEditorView::newMask(VideoMaskSegment::Kind kind, double start, double end)
{
    VideoMaskSegment mask;
    // The id is made here so that the caller can select the mask by it once it is in the project.
    mask.id = QUuid::createUuid();
    mask.kind = kind;
    mask.start = start;
    mask.end = end;
    mask.intensity = 0.72;
    mask.cornerRadius = 8;
    // Labels are stored as they stand, not translated.
    mask.label = maskKindTitle(kind);
    // A spotlight starts larger than the other kinds: 0.56 by 0.48 against 0.36 by 0.14.
    const bool spotlight = kind == VideoMaskSegment::Kind::spotlight;
    mask.x = spotlight ? 0.22 : 0.3;
    mask.y = spotlight ? 0.22 : 0.35;
    mask.width = spotlight ? 0.56 : 0.36;
    mask.height = spotlight ? 0.48 : 0.14;
    return mask;
}

void VideoStudioEditorView::onRegenerateAutoZoom()
{
    // Without metadata nothing happens, and the zooms already in the project stay.
    if (metadata_)
        regenerateAutoZoom(metadata_->clicks);
}

void VideoStudioEditorView::regenerateAutoZoom(const QList<RecordedClick>& clicks)
{
    VideoEditProject edited = project_;
    // Replaces the whole list, zooms added by hand included; no clicks to work from can leave it
    // empty, and then the selection is cleared below.
    edited.zoomSegments = AutoZoomGenerator::generate(clicks, totalDuration_, AutoZoomGenerator::defaultScale);
    const std::optional<QUuid> first =
        edited.zoomSegments.isEmpty() ? std::nullopt : std::optional(edited.zoomSegments.constFirst().id);
    // The project goes first, so that the selected id already names a segment in it.
    setProject(edited);
    setSelectedZoomID(first);
}

void VideoStudioEditorView::onAddZoomAtPlayhead()
{
    // Keeps the start out of the last 1.4 s and the zoom at most 2.2 s long: in a 10 s recording,
    // 3 gives 3 to 5.2.
    const auto [start, end] = spanAtPlayhead(playheadSourceTime(), totalDuration_, 1.4, 2.2);
    ZoomSegment zoom;
    zoom.id = QUuid::createUuid();
    zoom.start = start;
    zoom.end = end;
    zoom.scale = AutoZoomGenerator::defaultScale;
    zoom.focusX = 0.5;
    zoom.focusY = 0.5;
    zoom.followPointer = true;
    // Edits go through a changed copy and setProject, not into project_ directly, so that one
    // place handles what follows from a change.
    setProject(withSegmentsAdded(project_, &VideoEditProject::zoomSegments, {zoom}));
    setSelectedZoomID(zoom.id);
    setInspectorTab(InspectorTab::zoom);
}

void VideoStudioEditorView::onAddMask(VideoMaskSegment::Kind kind)
{
    // Masks use a shorter tail and a longer span than zooms: at 9.5 of a 10 s recording the mask
    // runs from 8.8 to 10.
    const auto [start, end] = spanAtPlayhead(playheadSourceTime(), totalDuration_, 1.2, 3.0);
    const VideoMaskSegment mask = newMask(kind, start, end);
    setProject(withSegmentsAdded(project_, &VideoEditProject::masks, {mask}));
    setSelectedMaskID(mask.id);
    setInspectorTab(InspectorTab::masks);
}

void VideoStudioEditorView::onAutoBlurPII()
{
    // One scan at a time. The button is disabled while scanning, but the slot can be called from
    // elsewhere too.
    if (isScanningPII_)
        return;
    // Set before the refresh, which reads it to choose the button's text and to disable it.
    isScanningPII_ = true;
    refreshTransportActions();
    Q_EMIT scanningChanged();
    setStatusText(localized(BRIMORA_TEXT("Scanning frame for sensitive info & faces…")));
    // Keeps the scanned moment inside the recording if the playhead maps to a time past its end.
    const double t = std::min(totalDuration_, playheadSourceTime());
    // Going away drops the result: the scan has nothing else to cancel it.
    thenWhileAlive(actionServices().scanFrame(videoPath_, t, totalDuration_), this,
                   [this](const QList<VideoMaskSegment>& found) {
                       // Cleared before the result is looked at, so the button works again whether
                       // or not something was found.
                       isScanningPII_ = false;
                       refreshTransportActions();
                       Q_EMIT scanningChanged();
                       if (found.isEmpty()) {
                           setStatusText(localized(BRIMORA_TEXT("No sensitive text or faces detected at playhead.")));
                           return;
                       }
                       // Adds to the project as it is now, not as it was when the scan began, so
                       // edits made in the meantime are kept.
                       setProject(withSegmentsAdded(project_, &VideoEditProject::masks, found));
                       // The list is known not to be empty here, because the empty case has
                       // returned above.
                       setSelectedMaskID(found.constFirst().id);
                       setInspectorTab(InspectorTab::masks);
                       setStatusText(countText(LocalizationCenter::shared(), BRIMORA_TEXT("Added %n auto-blur mask(s)."),
                                               found.size()));
                   });
}

void VideoStudioEditorView::setCaptionLanguage(SubtitleLanguage language)
{
    // Choosing the same language again emits nothing. A running transcription keeps the language
    // it started with, as onTranscribe hands it a copy.
    if (language == captionLanguage_)
        return;
    captionLanguage_ = language;
    Q_EMIT captionLanguageChanged();
}

// Sets the state of either run, transcription_ or export_, named by a pointer to member, so both
// share the same code. It touches neither the stop source nor the generation.
void VideoStudioEditorView::setActionRun(ActionRunMember run, bool running, double progress)
{
    ActionRun& state = this->*run;
    // An unchanged pair emits nothing, which spares listeners repeated progress reports of the
    // same value.
    if (running == state.running && progress == state.progress)
        return;
    state.running = running;
    state.progress = progress;
    // The member itself picks the signal; whatever is not transcription_ is reported as the
    // export, so a third kind of run would need its own branch.
    if (run == &VideoStudioEditorView::transcription_)
        Q_EMIT transcriptionChanged();
    else
        Q_EMIT exportingChanged();
}

// Ends the run before and opens a new one. If the generation was 4, the new run gets 5, and
// progress or results still carrying 4 are dropped when they arrive.
quint64 VideoStudioEditorView::restartActionRun(ActionRunMember run)
{
    ActionRun& state = this->*run;
    // Stop has to come before the source is replaced: the old worker holds a token of the old
    // source and could not be reached afterwards. A fresh source is needed because a requested
    // stop cannot be taken back.
    state.task.request_stop();
    state.task = std::stop_source();
    return ++state.generation;
}

std::function<void(double)> VideoStudioEditorView::actionRunProgress(ActionRunMember run, quint64 generation)
{
    // Called on the worker's thread, so it just posts; the generation is compared later on the GUI
    // thread, where restartActionRun changes it.
    return [self = QPointer(this), run, generation](double fraction) {
        postWhileAlive(self, [run, generation, fraction](VideoStudioEditorView& view) {
            // Passes on the current running flag instead of true, so a report that arrives late
            // does not mark an ended run as running again.
            if ((view.*run).generation == generation)
                view.setActionRun(run, (view.*run).running, fraction);
        });
    };
}

void VideoStudioEditorView::onTranscribe()
{
    // Starting again while a transcription runs replaces it: the old one is asked to stop and its
    // result is ignored.
    const quint64 generation = restartActionRun(&VideoStudioEditorView::transcription_);
    setActionRun(&VideoStudioEditorView::transcription_, true, 0.04);
    setStatusText(localized(BRIMORA_TEXT("Transcribing audio locally…")));

    // Taken after the restart, so it belongs to the new source. The worker and the callback both
    // keep it, which lets the callback see a stop that left the generation alone, as
    // stopActionWork does.
    const std::stop_token stop = transcription_.task.get_token();
    // The path, the language and the service are copied here on the GUI thread, so the worker does
    // not read the view's members.
    auto running = runLong(
        [transcribe = actionServices().transcribe, path = videoPath_, language = captionLanguage_,
         progress = actionRunProgress(&VideoStudioEditorView::transcription_, generation), stop] {
            return transcribe(path, language, progress, stop);
        });
    thenWhileAlive(running, this,
                   [this, generation, stop](const std::expected<QList<CaptionCue>, JobError>& cues) {
                       // A newer run or a cancel has taken over the status line and the progress,
                       // so this result must not touch either.
                       if (transcription_.generation != generation)
                           return;
                       // A stop can arrive after the transcriber has already succeeded; its cues
                       // are then dropped like those of a cancelled run.
                       if (cues && !stop.stop_requested()) {
                           // Starts from the current project and replaces just the captions, so
                           // other edits made while transcribing survive.
                           VideoEditProject edited = project_;
                           edited.captions = *cues;
                           setProject(edited);
                           setActionRun(&VideoStudioEditorView::transcription_, false, 1.0);
                           setStatusText(countText(LocalizationCenter::shared(),
                                                   BRIMORA_TEXT("Generated %n caption cue(s)."), cues->size()));
                           return;
                       }
                       setActionRun(&VideoStudioEditorView::transcription_, false, 0);
                       // A cancelled or stopped run says nothing here; only a real failure
                       // replaces the status text.
                       if (!cues && !cues.error().isCancellation() && !stop.stop_requested())
                           setStatusText(cues.error().userFacingMessage());
                   });
}

void VideoStudioEditorView::onCancelTranscribe()
{
    // A stop request alone would leave the ended run current. The new generation makes its
    // callback return early, so the text set below stays.
    restartActionRun(&VideoStudioEditorView::transcription_);
    setActionRun(&VideoStudioEditorView::transcription_, false, 0);
    setStatusText(localized(BRIMORA_TEXT("Transcription cancelled.")));
}

void VideoStudioEditorView::onExportSRT() { exportCaptions(SubtitleExportFormat::srt); }

void VideoStudioEditorView::onExportVTT() { exportCaptions(SubtitleExportFormat::vtt); }

void VideoStudioEditorView::exportCaptions(SubtitleExportFormat format)
{
    const ActionServices& services = actionServices();
    const QString extension = toString(format);
    // Built before the dialog opens, from the captions, trim and speed of that moment.
    const QString text =
        subtitleDocument(project_.captions, format, project_.trimStart, project_.trimEnd, project_.playbackSpeed);
    const QString proposed =
        proposedSavePath(videoPath_, QLatin1Char('.') + extension, services.customOutputFolder());
    const std::optional<QString> chosen = services.chooseSavePath(this, proposed, ImageSaveDialog::FileType::anyFile);
    // A dismissed dialog or an empty path ends the export without a word in the status line.
    if (!chosen || chosen->isEmpty())
        return;
    const QString path = *chosen;
    const auto failed = [this](const QString& message) {
        setStatusText(formatText(localized(BRIMORA_TEXT("Save failed: %@")), {message}));
    };
    // The atomic write would put the captions in place of the recording itself.
    if (const auto refused = refuseEditSourceDestination(path, videoPath_, cameraPath_, project_)) {
        failed(refused->userFacingMessage());
        return;
    }
    // A path the user chose: a link there stands for the file it names.
    if (const auto written = writeFileAtomically(path, text.toUtf8(), {.links = LinkAtPath::writeThrough}); !written) {
        failed(written.error().message());
        return;
    }
    // From here on the file is written; a refused or failed write has returned above, so no job is
    // recorded for it.
    const QString name = QFileInfo(path).fileName();
    const QString kind = extension.toUpper();
    setStatusText(formatText(localized(BRIMORA_TEXT("Saved %@")), {name}));
    services.jobEngine->recordCompletedJob(formatText(localized(BRIMORA_TEXT("Save %@ — %@")), {kind, name}),
                                           ToolID::recordScreen, {QUrl::fromLocalFile(path)}, ArtifactKind::file, kind,
                                           true);
}

void VideoStudioEditorView::onExportVideo()
{
    // A new request ends the running export whatever the user then does with the dialog.
    export_.task.request_stop();
    // The running export has been asked to stop, but its generation is still the newest one until
    // a path is chosen.
    const ActionServices& services = actionServices();
    const ExportFormat format = exportFormat(project_.exportSettings.format);
    const QString proposed =
        proposedSavePath(videoPath_, QStringLiteral("-studio.") + format.extension, services.customOutputFolder());
    const std::optional<QString> chosen = services.chooseSavePath(this, proposed, format.type);
    // When the dialog is dismissed no restart follows, so the stopped export's own callback is
    // still accepted. It resets the running state and reports how that export ended.
    if (!chosen || chosen->isEmpty())
        return;
    const QString path = *chosen;
    const QString name = QFileInfo(path).fileName();
    // Only now does the older export become outdated, so its late result cannot disturb the new
    // one's progress.
    const quint64 generation = restartActionRun(&VideoStudioEditorView::export_);
    setActionRun(&VideoStudioEditorView::export_, true, 0);
    setStatusText(formatText(localized(BRIMORA_TEXT("Exporting %@…")), {name}));

    // Copies as they are now: later edits do not reach this export.
    auto running = runLong([exportVideo = services.exportVideo, video = videoPath_, camera = cameraPath_,
                            metadata = metadata_, project = project_, path,
                            progress = actionRunProgress(&VideoStudioEditorView::export_, generation),
                            stop = export_.task.get_token()] {
        return exportVideo(video, camera, metadata, project, path, progress, stop);
    });
    thenWhileAlive(running, this,
                   [this, generation, path, name, note = format.note](const std::expected<void, JobError>& done) {
                       // Dropped after a cancel or a newer export, which have set the state and
                       // the text themselves.
                       if (export_.generation != generation)
                           return;
                       if (done) {
                           setActionRun(&VideoStudioEditorView::export_, false, 1.0);
                           setStatusText(formatText(localized(BRIMORA_TEXT("Export complete: %@")), {name}));
                           // The path, name and note were captured at the start, so the job
                           // describes the file of this export even if the format has been changed
                           // since.
                           actionServices().jobEngine->recordCompletedJob(
                               formatText(localized(BRIMORA_TEXT("Export Video — %@")), {name}), ToolID::recordScreen,
                               {QUrl::fromLocalFile(path)}, ArtifactKind::video, note, true);
                           return;
                       }
                       setActionRun(&VideoStudioEditorView::export_, false, 0);
                       // Reached for a stop that kept the generation, such as a dismissed save
                       // dialog; a cancellation is not shown as a failure.
                       if (done.error().isCancellation())
                           setStatusText(localized(BRIMORA_TEXT("Export cancelled.")));
                       else
                           setStatusText(formatText(localized(BRIMORA_TEXT("Export failed: %@")),
                                                    {done.error().userFacingMessage()}));
                   });
}

void VideoStudioEditorView::onCancelExport()
{
    // As for transcription, the new generation silences the ended run's callback, so the state and
    // the text have to be set here.
    restartActionRun(&VideoStudioEditorView::export_);
    setActionRun(&VideoStudioEditorView::export_, false, 0);
    setStatusText(localized(BRIMORA_TEXT("Export cancelled.")));
}

void VideoStudioEditorView::stopActionWork()
{
    // Only asks both runs to stop. It emits nothing and keeps the generations, so it does not wait
    // for the workers to end.
    transcription_.task.request_stop();
    export_.task.request_stop();
}
