#pragma once

#include "recording/engine/RecordingMetadata.h"
#include "services/purge/PurgeScheduler.h"
#include "video/engine/EditProject.h"
#include "video/engine/RecordingAnalysis.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>
#include <stop_token>

// One recording in the editor: loads its length, metadata, edit project and
// sound levels off the GUI thread, saves every edit 0.3 s after the last one,
// and holds the line the status bar shows. Closing saves the project at once,
// once a load has set it.
class VideoEditDocument : public QObject {
    Q_OBJECT
public:
    static constexpr int debounceMs = 300;
    static constexpr int waveformBucketCount = 220;

    // The scheduler runs the debounce; it outlives the document.
    VideoEditDocument(const QUrl& videoURL, PurgeScheduler& scheduler, QObject* parent = nullptr);
    ~VideoEditDocument() override;

    void load();
    // Stops the loads and the debounce and saves what a load set; a failure is told in a toast.
    void close();

    QUrl videoURL() const { return videoURL_; }
    const QString& videoPath() const { return videoPath_; }
    const VideoEditProject& project() const { return project_; }
    // An edit: saved after the debounce.
    void setProject(const VideoEditProject& project);
    double totalDuration() const { return totalDuration_; }
    const std::optional<RecordingMetadata>& metadata() const { return metadata_; }
    std::optional<QString> cameraPath() const { return cameraPath_; }
    bool isLoaded() const { return loaded_; }
    // The recording's sound levels for the timeline: empty until loaded after the
    // project, and again once closed.
    const AudioWaveform& systemWaveform() const { return systemWaveform_; }
    const AudioWaveform& micWaveform() const { return micWaveform_; }

    std::optional<QString> statusText() const { return statusText_; }
    void setStatusText(const QString& text);

    // Where the camera movie of a recording is: the file the metadata names in
    // the recording's folder, else base + "-camera.mov"; none when that file is missing.
    static std::optional<QString> cameraMovie(const QString& videoPath,
                                              const std::optional<RecordingMetadata>& metadata);

Q_SIGNALS:
    // The project changed, by a load or an edit.
    void projectChanged();
    // It changed in more than its export settings: the preview is out of date.
    void previewOutdated();
    void loadFinished();
    void saveStarted();
    void statusTextChanged();
    void waveformsChanged();

private:
    void finishLoad(double duration, std::optional<RecordingMetadata> metadata);
    void loadWaveforms();
    void projectDidChange(const VideoEditProject& old, const VideoEditProject& now);
    void editSaveFinished(const VideoEditProject::SaveResult& saved);

    const QUrl videoURL_;
    const QString videoPath_;
    PurgeScheduler& scheduler_;
    std::optional<RecordingMetadata> metadata_;
    std::optional<QString> cameraPath_;
    double totalDuration_ = 1.0;
    VideoEditProject project_{1.0};
    bool loaded_ = false;
    std::optional<QString> statusText_;
    // The status a failed save of the edits showed, until a save works.
    QString saveFailureText_;
    PurgeScheduler::TaskID saveDebounceTask_ = 0;
    AudioWaveform systemWaveform_;
    AudioWaveform micWaveform_;
    std::stop_source waveformStop_;
};
