/*
 * Holds the edit project of one recording, loads it and writes it back. Loading is a chain of
 * background steps, duration, metadata, then project, that ends with the start of the waveforms
 * and loadFinished. A change of the project goes through projectDidChange, which announces it and
 * restarts a delayed save, so a quick series of edits is written once. close() drops the waiting
 * save and writes the current project directly, provided a load has finished.
 */
#include "video/editor/VideoEditDocument.h"

#include "framework/movie/MediaAsset.h"
#include "recording/engine/RecordingLibrary.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/futures/WaitingWork.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "ui/toast/StudioToastController.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <cmath>

VideoEditDocument::VideoEditDocument(const QUrl& videoURL, PurgeScheduler& scheduler, QObject* parent)
    : QObject(parent), videoURL_(videoURL), videoPath_(videoURL.toLocalFile()), scheduler_(scheduler)
{
}

// Drops a waiting save without writing it; close() is what saves the last edits.
VideoEditDocument::~VideoEditDocument() { scheduler_.cancel(std::exchange(saveDebounceTask_, 0)); }

std::optional<QString> VideoEditDocument::cameraMovie(const QString& videoPath,
                                                      const std::optional<RecordingMetadata>& metadata)
{
    // Only the file name of the stored entry counts: cams/face.mov is looked for as face.mov
    // beside the recording. If that file is missing, the library's path is not tried instead.
    const QString candidate = metadata && metadata->cameraFilename
        ? QFileInfo(videoPath).dir().filePath(QFileInfo(*metadata->cameraFilename).fileName())
        : RecordingLibrary::cameraMoviePath(videoPath);
    if (!QFileInfo(candidate).isFile())
        return std::nullopt;
    return candidate;
}

void VideoEditDocument::load()
{
    const QString path = videoPath_;
    QFuture<double> duration = runWaiting([path] {
        const auto asset = MediaAsset::load(path);
        // An unreadable asset or a missing, non-finite or non-positive duration counts as 1.0, so
        // the load goes on with a usable number.
        if (!asset || !asset->duration || !std::isfinite(*asset->duration) || *asset->duration <= 0)
            return 1.0;
        return *asset->duration;
    });
    thenWhileAlive(duration, this, [this](double seconds) {
        thenWhileAlive(
            RecordingMetadata::loadInBackground(videoPath_), this,
            [this, seconds](const std::optional<RecordingMetadata>& metadata) { finishLoad(seconds, metadata); });
    });
}

void VideoEditDocument::finishLoad(double duration, std::optional<RecordingMetadata> metadata)
{
    // Has to come before the next line, which moves the metadata away.
    cameraPath_ = cameraMovie(videoPath_, metadata);
    metadata_ = std::move(metadata);
    totalDuration_ = std::max(duration, 0.5);
    thenWhileAlive(VideoEditProject::load(videoPath_, metadata_, totalDuration_), this,
                   [this](const VideoEditProject& loadedProject) {
                       // Does not use setProject, which returns early on an equal project: after a
                       // load the change is announced even if nothing differs from the
                       // placeholder.
                       const VideoEditProject old = std::exchange(project_, loadedProject);
                       // From here the project on screen is the recording's, so closing may save it.
                       loaded_ = true;
                       projectDidChange(old, project_);
                       loadWaveforms();
                       Q_EMIT loadFinished();
                   });
}

void VideoEditDocument::loadWaveforms()
{
    waveformStop_.request_stop();
    waveformStop_ = std::stop_source();
    thenWhileAlive(loadAudioWaveforms(videoPath_, waveformBucketCount, waveformStop_.get_token()), this,
                   [this, stop = waveformStop_.get_token()](const AudioWaveforms& waveforms) {
                       // close() and a newer loadWaveforms stop this token, so late results do not
                       // refill lists already cleared or replace newer ones.
                       if (stop.stop_requested())
                           return;
                       systemWaveform_ = waveforms.system;
                       micWaveform_ = waveforms.mic;
                       Q_EMIT waveformsChanged();
                   });
}

void VideoEditDocument::setProject(const VideoEditProject& project)
{
    if (project == project_)
        return;
    const VideoEditProject old = std::exchange(project_, project);
    projectDidChange(old, project_);
}

void VideoEditDocument::projectDidChange(const VideoEditProject& old, const VideoEditProject& now)
{
    Q_EMIT projectChanged();
    scheduler_.cancel(saveDebounceTask_);
    // The lambda carries its own copy of the project. Since each change cancels the save still
    // waiting, the copy that gets written is the latest.
    saveDebounceTask_ = scheduler_.schedule(debounceMs, [self = QPointer(this), now] {
        if (!self)
            return;
        self->saveDebounceTask_ = 0;
        Q_EMIT self->saveStarted();
        thenWhileAlive(now.saveInBackground(self->videoPath_), self,
                       [self](const VideoEditProject::SaveResult& saved) { self->editSaveFinished(saved); });
    });
    // The old project with the new export settings: if it equals the new one, only those settings
    // changed. Switching from mp4 to gif sends no previewOutdated, moving a zoom does.
    VideoEditProject sameExport = old;
    sameExport.exportSettings = now.exportSettings;
    if (sameExport != now)
        Q_EMIT previewOutdated();
}

void VideoEditDocument::setStatusText(const QString& text)
{
    statusText_ = text;
    Q_EMIT statusTextChanged();
}

void VideoEditDocument::editSaveFinished(const VideoEditProject::SaveResult& saved)
{
    if (!saved) {
        saveFailureText_ = formatText(localized(BRIMORA_TEXT("Could not save edits: %@")), {saved.error().message()});
        setStatusText(saveFailureText_);
        return;
    }
    // A failure that a later save made good is not left on show.
    if (!saveFailureText_.isEmpty() && statusText_ == saveFailureText_) {
        // Only the failure text itself is taken down; a newer status, such as a finished export,
        // stays.
        statusText_.reset();
        Q_EMIT statusTextChanged();
    }
    saveFailureText_.clear();
}

void VideoEditDocument::close()
{
    // A delayed save is not needed any more, as the direct save below writes the current project.
    scheduler_.cancel(std::exchange(saveDebounceTask_, 0));
    waveformStop_.request_stop();
    systemWaveform_.clear();
    micWaveform_.clear();
    // Before a load the project is only the placeholder; the recording's own sidecar must not be replaced by it.
    if (!loaded_)
        return;
    // The editor is going: what it could not save is told where it stays in sight.
    if (const VideoEditProject::SaveResult saved = project_.save(videoPath_); !saved)
        StudioToastController::shared().show(localized(BRIMORA_TEXT("Could not save edits")), saved.error().message(),
                                             QStringLiteral("exclamationmark.triangle.fill"), std::nullopt);
}
