/*
 * Turns the editor's commands into changes of the shared document and selection, and into longer
 * work whose results come back to the GUI thread. An edit copies the project, changes the copy and
 * hands it to setProject, after which the selection can name the new segment. Transcription and
 * video export share the ActionRun steps: restartActionRun ends the former run and numbers the new
 * one, a worker gets copies of its input with a stop token, and its reports count only while their
 * number is current. The frame scan has just a busy flag.
 */
#include "video/editor/VideoEditActions.h"

#include "framework/ToolIDs.h"
#include "framework/jobs/JobEngine.h"
#include "platform/AtomicFileWrite.h"
#include "services/futures/WaitingWork.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/futures/ThenWhileAlive.h"
#include "video/editor/PlayheadClock.h"
#include "video/editor/VideoEditDocument.h"
#include "video/editor/VideoEditSelection.h"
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
    // The floor of 0.1 keeps a short recording from giving a negative start: a total of 0.5 with a
    // tail of 1.4 has 0.1 as its latest start. With a total of 10 and a length of 2.2, a playhead
    // at 9.5 gives 8.6 to 10, as 10.8 is cut to the total.
    const double start = std::min(std::max(total - tail, 0.1), t);
    return {start, std::min(start + length, total)};
}

// The project with the segments added to one of its lists, kept in order of start.
template <typename Segment>
VideoEditProject withSegmentsAdded(VideoEditProject project, QList<Segment> VideoEditProject::*list,
                                   const QList<Segment>& added)
{
    // The project came in by value, so the document's own stays untouched until setProject gets
    // the result. Segment is deduced from the member pointer, which lets callers pass a braced
    // {zoom}.
    QList<Segment>& segments = project.*list;
    segments.append(added);
    // Stable, so among equal starts the added segments come after those already there.
    std::stable_sort(segments.begin(), segments.end(),
                     [](const Segment& a, const Segment& b) { return a.start < b.start; });
    return project;
}

// Runs function on the GUI thread while the view lives; callable from any thread.
template <typename Function>
void postWhileAlive(const QPointer<VideoEditActions>& view, Function function)
{
    // Queued on the application object, since the view may already be gone. The pointer is tested
    // inside the queued call, on the GUI thread, because the view may also go between posting and
    // running.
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
    // completeBaseName cuts only the last suffix, so clip.v2.mov becomes clip.v2. The ending
    // brings its own dot and can extend the name, as in clip.v2-studio.mp4.
    const QFileInfo recording(videoPath);
    return ImageSaveDialog::proposedPath(recording.completeBaseName() + ending,
                                         customFolder.value_or(recording.absolutePath()));
}

struct ExportFormat {
    QString extension;
    ImageSaveDialog::FileType type;
    QString note;
};

ExportFormat exportFormat(VideoExportSettings::Format format)
{
    // Without a default case, compilers can warn here when a new format is not handled. A value
    // outside the cases gives empty strings.
    switch (format) {
    case VideoExportSettings::Format::mp4:
        return {QStringLiteral("mp4"), ImageSaveDialog::FileType::mp4, QStringLiteral("MP4 (H.264)")};
    case VideoExportSettings::Format::mov:
        return {QStringLiteral("mov"), ImageSaveDialog::FileType::quickTime, QStringLiteral("MOV (Best Quality)")};
    case VideoExportSettings::Format::gif:
        return {QStringLiteral("gif"), ImageSaveDialog::FileType::gif, QStringLiteral("GIF (15 fps)")};
    }
    return {};
}

} // namespace

VideoEditActions::VideoEditActions(VideoEditDocument& document, VideoEditSelection& selection,
                                   const PlayheadClock& playhead, QWidget* dialogParent, QObject* parent)
    : QObject(parent), document_(document), selection_(selection), playhead_(playhead), dialogParent_(dialogParent)
{
}

// Does not wait for the workers: they hold copies of their input, and postWhileAlive drops
// progress that arrives once this object is gone.
VideoEditActions::~VideoEditActions() { stopWork(); }

void VideoEditActions::setActionServices(ActionServices services)
{
    // Clearing the flag makes the next actionServices() fill the empty members of the new set; a
    // run already started keeps the function it copied.
    actionServices_ = std::move(services);
    actionServicesFilled_ = false;
}

const VideoEditActions::ActionServices& VideoEditActions::actionServices()
{
    if (actionServicesFilled_)
        return actionServices_;
    ActionServices& s = actionServices_;
    // The engine comes first because the default folder lookup below captures this pointer by
    // value; in the other order it would capture null.
    if (!s.jobEngine)
        s.jobEngine = &JobEngine::shared();
    if (!s.chooseSavePath)
        s.chooseSavePath = [](QWidget* parent, const QString& proposed, ImageSaveDialog::FileType type) {
            return ImageSaveDialog::choose(parent, proposed, type);
        };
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

double VideoEditActions::playheadSourceTime() const
{
    // A result below zero is raised to 0, so spans and scans built on it do not begin before the
    // recording.
    return std::max(
        editSourceSeconds(document_.project().trimStart, document_.project().playbackSpeed, playhead_.seconds()), 0.0);
}

VideoMaskSegment VideoEditActions::newMask(VideoMaskSegment::Kind kind, double start, double end)
{
    VideoMaskSegment mask;
    mask.id = QUuid::createUuid();
    mask.kind = kind;
    mask.start = start;
    mask.end = end;
    mask.intensity = 0.72;
    mask.cornerRadius = 8;
    // Labels are stored as they stand, not translated.
    mask.label = maskKindTitle(kind);
    // The spotlight gets the larger box, centred across at 0.22 + 0.56 / 2 = 0.5; the other kinds
    // share a flatter one, reaching from 0.3 to 0.3 + 0.36 = 0.66.
    const bool spotlight = kind == VideoMaskSegment::Kind::spotlight;
    mask.x = spotlight ? 0.22 : 0.3;
    mask.y = spotlight ? 0.22 : 0.35;
    mask.width = spotlight ? 0.56 : 0.36;
    mask.height = spotlight ? 0.48 : 0.14;
    return mask;
}

void VideoEditActions::onRegenerateAutoZoom()
{
    if (document_.metadata())
        regenerateAutoZoom(document_.metadata()->clicks);
}

void VideoEditActions::regenerateAutoZoom(const QList<RecordedClick>& clicks)
{
    // The generated list replaces the whole zoom list, so zooms added by hand go too.
    VideoEditProject edited = document_.project();
    edited.zoomSegments = AutoZoomGenerator::generate(clicks, document_.totalDuration(),
                                                      AutoZoomGenerator::defaultScale);
    // With no zooms generated this is nullopt, which clears the selection instead of leaving it on
    // an id the project no longer has.
    const std::optional<QUuid> first = edited.zoomSegments.isEmpty()
        ? std::nullopt
        : std::optional(edited.zoomSegments.constFirst().id);
    document_.setProject(edited);
    selection_.setSelectedZoomID(first);
}

void VideoEditActions::onAddZoomAtPlayhead()
{
    // Up to 2.2 seconds long, and near the end of all but very short recordings still 1.4: with a
    // total of 20 the latest zoom runs from 18.6 to 20.
    const auto [start, end] = spanAtPlayhead(playheadSourceTime(), document_.totalDuration(), 1.4, 2.2);
    ZoomSegment zoom;
    zoom.id = QUuid::createUuid();
    zoom.start = start;
    zoom.end = end;
    zoom.scale = AutoZoomGenerator::defaultScale;
    zoom.focusX = 0.5;
    zoom.focusY = 0.5;
    zoom.followPointer = true;
    // The project goes first, so that whoever reacts to the selection finds the segment in the
    // document.
    document_.setProject(withSegmentsAdded(document_.project(), &VideoEditProject::zoomSegments, {zoom}));
    selection_.setSelectedZoomID(zoom.id);
    selection_.setInspectorTab(VideoEditSelection::InspectorTab::zoom);
}

void VideoEditActions::onAddMask(VideoMaskSegment::Kind kind)
{
    // The same rule with other numbers: in 20 seconds a playhead at 5 gives 5 to 8, one at 19
    // gives 18.8 to 20.
    const auto [start, end] = spanAtPlayhead(playheadSourceTime(), document_.totalDuration(), 1.2, 3.0);
    const VideoMaskSegment mask = newMask(kind, start, end);
    document_.setProject(withSegmentsAdded(document_.project(), &VideoEditProject::masks, {mask}));
    selection_.setSelectedMaskID(mask.id);
    selection_.setInspectorTab(VideoEditSelection::InspectorTab::masks);
}

void VideoEditActions::onAutoBlurPII()
{
    if (isScanningPII_)
        return;
    isScanningPII_ = true;
    Q_EMIT scanningChanged();
    document_.setStatusText(localized(BRIMORA_TEXT("Scanning frame for sensitive info & faces…")));
    const double t = std::min(document_.totalDuration(), playheadSourceTime());
    // Going away drops the result: the scan has nothing else to cancel it.
    thenWhileAlive(
        actionServices().scanFrame(document_.videoPath(), t, document_.totalDuration()), this,
        [this](const QList<VideoMaskSegment>& found) {
            // Cleared before the empty check, so that both outcomes allow the next scan.
            isScanningPII_ = false;
            Q_EMIT scanningChanged();
            if (found.isEmpty()) {
                document_.setStatusText(localized(BRIMORA_TEXT("No sensitive text or faces detected at playhead.")));
                return;
            }
            // Adds to the project as it is now, not as it was when the scan began, so edits made
            // meanwhile stay.
            document_.setProject(withSegmentsAdded(document_.project(), &VideoEditProject::masks, found));
            selection_.setSelectedMaskID(found.constFirst().id);
            selection_.setInspectorTab(VideoEditSelection::InspectorTab::masks);
            document_.setStatusText(
                countText(LocalizationCenter::shared(), BRIMORA_TEXT("Added %n auto-blur mask(s)."), found.size()));
        });
}

void VideoEditActions::setCaptionLanguage(SubtitleLanguage language)
{
    // A running transcription keeps the language it copied at its start; a new one counts from the
    // next onTranscribe.
    if (language == captionLanguage_)
        return;
    captionLanguage_ = language;
    Q_EMIT captionLanguageChanged();
}

void VideoEditActions::setActionRun(ActionRunMember run, bool running, double progress)
{
    ActionRun& state = this->*run;
    if (running == state.running && progress == state.progress)
        return;
    state.running = running;
    state.progress = progress;
    // The member pointer also tells which signal to send. Everything but the transcription falls
    // to the export signal, so a third ActionRun would need its own branch.
    if (run == &VideoEditActions::transcription_)
        Q_EMIT transcriptionChanged();
    else
        Q_EMIT exportingChanged();
}

quint64 VideoEditActions::restartActionRun(ActionRunMember run)
{
    ActionRun& state = this->*run;
    state.task.request_stop();
    // A stop_source cannot be reset once stopped, so the new run needs a fresh one. Tokens handed
    // out earlier stay tied to the old state, and the old worker still sees its stop.
    state.task = std::stop_source();
    // If generation 4 was running, this makes it 5, and what the older run still reports carries 4
    // and fails the comparison. running and progress are left alone; the caller sets them next.
    return ++state.generation;
}

std::function<void(double)> VideoEditActions::actionRunProgress(ActionRunMember run, quint64 generation)
{
    // The comparison waits until the GUI thread runs the posted call, since a restart may come
    // after the worker has reported. The running flag is passed back unchanged; only the fraction
    // is new.
    return [self = QPointer(this), run, generation](double fraction) {
        postWhileAlive(self, [run, generation, fraction](VideoEditActions& view) {
            if ((view.*run).generation == generation)
                view.setActionRun(run, (view.*run).running, fraction);
        });
    };
}

void VideoEditActions::onTranscribe()
{
    const quint64 generation = restartActionRun(&VideoEditActions::transcription_);
    setActionRun(&VideoEditActions::transcription_, true, 0.04);
    document_.setStatusText(localized(BRIMORA_TEXT("Transcribing audio locally…")));

    // Taken after the restart, which has just put in a new stop source; a token fetched earlier
    // would belong to the stopped run.
    const std::stop_token stop = transcription_.task.get_token();
    // The worker does not touch this object, which may be gone before the transcriber returns;
    // even its progress function goes through a QPointer.
    auto running = runLong([transcribe = actionServices().transcribe, path = document_.videoPath(),
                            language = captionLanguage_,
                            progress = actionRunProgress(&VideoEditActions::transcription_, generation),
                            stop] { return transcribe(path, language, progress, stop); });
    thenWhileAlive(running, this, [this, generation, stop](const std::expected<QList<CaptionCue>, JobError>& cues) {
        // An older run ends here, before it can overwrite the captions or the state of its
        // successor.
        if (transcription_.generation != generation)
            return;
        // The stop test is needed beside the generation: stopWork requests a stop without moving
        // the generation on, so a transcript finished just then gets this far and must still be
        // dropped.
        if (cues && !stop.stop_requested()) {
            VideoEditProject edited = document_.project();
            // The cues replace all captions, but in the project as it is now, so other edits made
            // during the transcription stay.
            edited.captions = *cues;
            document_.setProject(edited);
            setActionRun(&VideoEditActions::transcription_, false, 1.0);
            document_.setStatusText(
                countText(LocalizationCenter::shared(), BRIMORA_TEXT("Generated %n caption cue(s)."), cues->size()));
            return;
        }
        setActionRun(&VideoEditActions::transcription_, false, 0);
        // A cancelled or stopped run ends without a message here; other errors are shown.
        if (!cues && !cues.error().isCancellation() && !stop.stop_requested())
            document_.setStatusText(cues.error().userFacingMessage());
    });
}

void VideoEditActions::onCancelTranscribe()
{
    // Once the generation has moved on, the run's own ending is ignored, so the idle state and the
    // message are set here.
    restartActionRun(&VideoEditActions::transcription_);
    setActionRun(&VideoEditActions::transcription_, false, 0);
    document_.setStatusText(localized(BRIMORA_TEXT("Transcription cancelled.")));
}

void VideoEditActions::onExportSRT() { exportCaptions(SubtitleExportFormat::srt); }

void VideoEditActions::onExportVTT() { exportCaptions(SubtitleExportFormat::vtt); }

void VideoEditActions::exportCaptions(SubtitleExportFormat format)
{
    const ActionServices& services = actionServices();
    const QString extension = toString(format);
    // Built before the dialog opens, so the file holds the captions, trim and speed of the moment
    // the export was asked for.
    const QString text = subtitleDocument(document_.project().captions, format, document_.project().trimStart,
                                          document_.project().trimEnd, document_.project().playbackSpeed);
    const QString proposed = proposedSavePath(document_.videoPath(), QLatin1Char('.') + extension,
                                              services.customOutputFolder());
    const std::optional<QString> chosen = services.chooseSavePath(dialogParent_, proposed,
                                                                  ImageSaveDialog::FileType::anyFile);
    if (!chosen || chosen->isEmpty())
        return;
    const QString path = *chosen;
    const auto failed = [this](const QString& message) {
        document_.setStatusText(formatText(localized(BRIMORA_TEXT("Save failed: %@")), {message}));
    };
    // The atomic write would put the captions in place of the recording itself.
    if (const auto refused = refuseEditSourceDestination(path, document_.videoPath(), document_.cameraPath(),
                                                         document_.project())) {
        failed(refused->userFacingMessage());
        return;
    }
    // A path the user chose: a link there stands for the file it names.
    if (const auto written = writeFileAtomically(path, text.toUtf8(), {.links = LinkAtPath::writeThrough}); !written) {
        failed(written.error().message());
        return;
    }
    const QString name = QFileInfo(path).fileName();
    const QString kind = extension.toUpper();
    document_.setStatusText(formatText(localized(BRIMORA_TEXT("Saved %@")), {name}));
    // Recorded only after the write succeeded, so a refused or failed save leaves no completed
    // job.
    services.jobEngine->recordCompletedJob(formatText(localized(BRIMORA_TEXT("Save %@ — %@")), {kind, name}),
                                           ToolID::recordScreen, {QUrl::fromLocalFile(path)}, ArtifactKind::file, kind,
                                           true);
}

void VideoEditActions::onExportVideo()
{
    // A new request ends the running export whatever the user then does with the dialog.
    export_.task.request_stop();
    const ActionServices& services = actionServices();
    const ExportFormat format = exportFormat(document_.project().exportSettings.format);
    const QString proposed = proposedSavePath(document_.videoPath(), QStringLiteral("-studio.") + format.extension,
                                              services.customOutputFolder());
    const std::optional<QString> chosen = services.chooseSavePath(dialogParent_, proposed, format.type);
    // On a dismissed dialog the generation has not moved, so the run stopped above still delivers
    // its own ending and clears the running state.
    if (!chosen || chosen->isEmpty())
        return;
    const QString path = *chosen;
    const QString name = QFileInfo(path).fileName();
    // Only with a path chosen does the old run lose its number. The token captured below must come
    // from the stop source made here, so this precedes the worker's start.
    const quint64 generation = restartActionRun(&VideoEditActions::export_);
    setActionRun(&VideoEditActions::export_, true, 0);
    document_.setStatusText(formatText(localized(BRIMORA_TEXT("Exporting %@…")), {name}));

    // Copies as they are now: later edits do not reach this export.
    auto running = runLong(
        [exportVideo = services.exportVideo, video = document_.videoPath(), camera = document_.cameraPath(),
         metadata = document_.metadata(), project = document_.project(), path,
         progress = actionRunProgress(&VideoEditActions::export_, generation), stop = export_.task.get_token()] {
            return exportVideo(video, camera, metadata, project, path, progress, stop);
        });
    thenWhileAlive(running, this,
                   [this, generation, path, name, note = format.note](const std::expected<void, JobError>& done) {
                       // A run replaced or cancelled meanwhile ends here; it neither resets the
                       // progress of a newer export nor records a job.
                       if (export_.generation != generation)
                           return;
                       if (done) {
                           setActionRun(&VideoEditActions::export_, false, 1.0);
                           document_.setStatusText(formatText(localized(BRIMORA_TEXT("Export complete: %@")), {name}));
                           actionServices().jobEngine->recordCompletedJob(
                               formatText(localized(BRIMORA_TEXT("Export Video — %@")), {name}), ToolID::recordScreen,
                               {QUrl::fromLocalFile(path)}, ArtifactKind::video, note, true);
                           return;
                       }
                       setActionRun(&VideoEditActions::export_, false, 0);
                       // A cancellation gets here when the stop came without a new generation, as
                       // after a dismissed dialog. onCancelExport moves the generation on and
                       // shows the message itself.
                       if (done.error().isCancellation())
                           document_.setStatusText(localized(BRIMORA_TEXT("Export cancelled.")));
                       else
                           document_.setStatusText(formatText(localized(BRIMORA_TEXT("Export failed: %@")),
                                                              {done.error().userFacingMessage()}));
                   });
}

void VideoEditActions::onCancelExport()
{
    restartActionRun(&VideoEditActions::export_);
    setActionRun(&VideoEditActions::export_, false, 0);
    document_.setStatusText(localized(BRIMORA_TEXT("Export cancelled.")));
}

void VideoEditActions::stopWork()
{
    // Asks for the stop and returns without waiting. Generations and running flags stay as they
    // are, and a frame scan is not affected.
    transcription_.task.request_stop();
    export_.task.request_stop();
}
