#pragma once

#include "framework/StoredProperty.h"
#include "framework/jobs/JobError.h"
#include "services/futures/ThenIfNewest.h"
#include "video/engine/EditProject.h"
#include "video/engine/EditSegments.h"
#include "video/engine/WordTimestampTranscriber.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <expected>
#include <functional>
#include <optional>
#include <stop_token>

class VideoInputQueue;

// The Subtitles tab: its choices, the transcription of the first queued file
// and the transcript being edited, and what this computer can recognise.
class VideoSubtitleSession : public QObject {
    Q_OBJECT
    BRIMORA_STORED_PROPERTY(SubtitleLanguage, subtitleLanguage, setSubtitleLanguage, SubtitleLanguage::system)
    BRIMORA_STORED_PROPERTY(SubtitleExportFormat, subtitleExportFormat, setSubtitleExportFormat,
                            SubtitleExportFormat::srt)
    BRIMORA_STORED_PROPERTY(QList<CaptionCue>, subtitleCues, setSubtitleCues)
    BRIMORA_STORED_PROPERTY(bool, isTranscribingSubtitles, setIsTranscribingSubtitles, false)
    BRIMORA_STORED_PROPERTY(double, subtitleProgress, setSubtitleProgress, 0)
    BRIMORA_STORED_PROPERTY(std::optional<QString>, subtitleError, setSubtitleError)
    BRIMORA_STORED_PROPERTY(QString, subtitleFindText, setSubtitleFindText)
    BRIMORA_STORED_PROPERTY(QString, subtitleReplaceText, setSubtitleReplaceText)
    BRIMORA_STORED_PROPERTY(VideoCaptionStyle, subtitleStyle, setSubtitleStyle)
    BRIMORA_STORED_PROPERTY(bool, subtitleStripMetadata, setSubtitleStripMetadata, true)

public:
    // Recognises the file's speech into cues; blocks, on a worker thread.
    // Progress may be called from any thread; the stop token asks it to end.
    using Transcribe = std::function<std::expected<QList<CaptionCue>, JobError>(
        const QString& path, SubtitleLanguage language, const std::function<void(double)>& progress,
        std::stop_token stop)>;
    // What this computer can recognise, for the language chips; blocks briefly,
    // on a worker thread.
    using SpeechLanguagesCheck = std::function<WordTimestampTranscriber::SpeechLanguages()>;

    static constexpr double transcriptionStartProgress = 0.04;

    // Transcribes the queue's first file. Without a check, the on-device recogniser's own.
    VideoSubtitleSession(const VideoInputQueue& queue, Transcribe transcribe, SpeechLanguagesCheck speechLanguages,
                         QObject* parent = nullptr);
    ~VideoSubtitleSession() override;

    // A new run keeps the transcript on show; only cues it heard replace it.
    void startSubtitleTranscription();
    void cancelSubtitleTranscription();
    void applySubtitleFindReplace();
    // Another first file: its transcript is not this one's.
    void resetForNewFile();

    // Asks again what can be recognised; the answer lands in speechLanguages().
    void reloadSpeechLanguages();
    // None until the first check has answered.
    const std::optional<WordTimestampTranscriber::SpeechLanguages>& speechLanguages() const { return speechLanguages_; }

Q_SIGNALS:
    void speechLanguagesChanged();

private:
    struct RunningTranscription {
        std::stop_source stop;
        QFuture<void> work;
    };

    void finishTranscription(quint64 ticket, const std::expected<QList<CaptionCue>, JobError>& result,
                             const std::stop_token& stop);

    const VideoInputQueue& queue_;
    Transcribe transcribe_;
    SpeechLanguagesCheck speechLanguagesCheck_;
    std::optional<WordTimestampTranscriber::SpeechLanguages> speechLanguages_;
    NewestRequest speechLanguageRequests_;
    std::optional<RunningTranscription> task_;
    NewestRequest generation_;
};
