#pragma once

#include "ui/pages/ImageSaveDialog.h"
#include "video/editor/VideoEditorParts.h"
#include "video/engine/EditExport.h"
#include "video/engine/EditProject.h"
#include "video/engine/WordTimestampTranscriber.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <expected>
#include <functional>
#include <optional>
#include <stop_token>

class JobEngine;
struct RecordedClick;

// The editor's actions on its document: zooms and masks at the playhead, the
// auto-blur scan, transcription, caption files and the video export, with the
// state of the running ones that the transport row and the inspector show.
class VideoEditActions : public QObject {
    Q_OBJECT
public:
    // What the actions call; an empty member stands for the real one (the
    // shared job engine, the save dialog, the engine's transcriber, frame scan
    // and export). The blocking ones run off the GUI thread.
    struct ActionServices {
        JobEngine* jobEngine = nullptr;
        std::function<std::optional<QString>(QWidget* parent, const QString& proposedPath, ImageSaveDialog::FileType)>
            chooseSavePath;
        std::function<std::optional<QString>()> customOutputFolder;
        std::function<std::expected<QList<CaptionCue>, JobError>(
            const QString& path, SubtitleLanguage, const WordTimestampTranscriber::Progress&, std::stop_token)>
            transcribe;
        std::function<QFuture<QList<VideoMaskSegment>>(const QString& path, double time, double duration)> scanFrame;
        std::function<std::expected<void, JobError>(
            const QString& videoPath, const std::optional<QString>& cameraPath, const std::optional<RecordingMetadata>&,
            const VideoEditProject&, const QString& outputPath, const EditExportProgress&, std::stop_token)>
            exportVideo;
    };

    // The save dialogs open over dialogParent.
    VideoEditActions(VideoEditDocument& document, VideoEditSelection& selection, const PlayheadClock& playhead,
                     QWidget* dialogParent, QObject* parent = nullptr);
    ~VideoEditActions() override;

    void setActionServices(ActionServices services);
    // Stops the running transcription and export; what they report later is dropped.
    void stopWork();

    SubtitleLanguage captionLanguage() const { return captionLanguage_; }
    void setCaptionLanguage(SubtitleLanguage language);
    bool isTranscribing() const { return transcription_.running; }
    double transcribeProgress() const { return transcription_.progress; }
    bool isScanningPII() const { return isScanningPII_; }
    bool isExporting() const { return export_.running; }
    double exportProgress() const { return export_.progress; }

    // The playhead's position on the recording's own timeline.
    double playheadSourceTime() const;
    // A new mask of the kind over [start, end], with the kind's label and place.
    static VideoMaskSegment newMask(VideoMaskSegment::Kind kind, double start, double end);

public Q_SLOTS:
    // Zooms from the recording's clicks; nothing without metadata.
    void onRegenerateAutoZoom();
    void onAddZoomAtPlayhead();
    void onAddMask(VideoMaskSegment::Kind kind);
    // Scans the frame under the playhead and masks what it finds; one scan at a time.
    void onAutoBlurPII();
    void onTranscribe();
    void onCancelTranscribe();
    void onExportSRT();
    void onExportVTT();
    void onExportVideo();
    void onCancelExport();

Q_SIGNALS:
    void captionLanguageChanged();
    // isTranscribing or transcribeProgress changed.
    void transcriptionChanged();
    void scanningChanged();
    // isExporting or exportProgress changed.
    void exportingChanged();

private:
    const ActionServices& actionServices();
    void regenerateAutoZoom(const QList<RecordedClick>& clicks);
    void exportCaptions(SubtitleExportFormat format);
    // A transcription or a video export: one runs at a time, and a new start or a
    // cancel moves the generation on, so what an older run reports is dropped.
    struct ActionRun {
        bool running = false;
        double progress = 0;
        quint64 generation = 0;
        std::stop_source task;
    };
    using ActionRunMember = ActionRun VideoEditActions::*;
    void setActionRun(ActionRunMember run, bool running, double progress);
    // Stops the running one and starts a generation; returns it.
    quint64 restartActionRun(ActionRunMember run);
    // A progress report for that generation, callable from any thread.
    std::function<void(double)> actionRunProgress(ActionRunMember run, quint64 generation);

    VideoEditDocument& document_;
    VideoEditSelection& selection_;
    const PlayheadClock& playhead_;
    QPointer<QWidget> dialogParent_;
    ActionServices actionServices_;
    bool actionServicesFilled_ = false;
    SubtitleLanguage captionLanguage_ = SubtitleLanguage::system;
    ActionRun transcription_;
    bool isScanningPII_ = false;
    ActionRun export_;
};
