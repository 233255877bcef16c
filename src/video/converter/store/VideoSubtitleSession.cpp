/*
 * Drives the transcription of the first queued file and turns its outcome into cues, progress and
 * error state. A start takes a ticket from generation_ and hands the work to a worker; progress
 * reports and the result count only while their ticket is the newest. Cancelling or starting again
 * therefore makes whatever an earlier run still delivers stale. Resetting for a new file goes
 * through the same cancel path before it clears the transcript.
 */
#include "video/converter/store/VideoSubtitleSession.h"

#include "services/futures/WaitingWork.h"
#include "services/localization/LocalizationCenter.h"
#include "video/converter/store/VideoInputQueue.h"
#include "video/engine/CaptionSubtitles.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent>

VideoSubtitleSession::VideoSubtitleSession(const VideoInputQueue& queue, Transcribe transcribe,
                                           SpeechLanguagesCheck speechLanguages, QObject* parent)
    : QObject(parent), queue_(queue), transcribe_(std::move(transcribe)),
      speechLanguagesCheck_(std::move(speechLanguages))
{
    if (!speechLanguagesCheck_)
        speechLanguagesCheck_ = [] { return WordTimestampTranscriber::installedSpeechLanguages(); };
}

VideoSubtitleSession::~VideoSubtitleSession()
{
    // The worker holds its own copies of what it needs, so the session only asks it to stop and
    // does not wait for it.
    if (task_)
        task_->stop.request_stop();
}

void VideoSubtitleSession::startSubtitleTranscription()
{
    if (queue_.files().isEmpty())
        return;
    const QString path = queue_.files().first().toLocalFile();
    if (task_)
        task_->stop.request_stop();
    // The stop request is only a request, so the earlier run may still report; the new ticket
    // makes those reports stale.
    const quint64 ticket = generation_.take();

    // The transcript on show stays until a run brings cues to replace it.
    setSubtitleError(std::nullopt);
    setIsTranscribingSubtitles(true);
    setSubtitleProgress(transcriptionStartProgress);
    // Read here on the session's side: the worker gets this copy, so a later change of the choice
    // does not affect the run.
    const SubtitleLanguage language = subtitleLanguage_;

    RunningTranscription run;
    const std::stop_token stop = run.stop.get_token();
    // Reports come from the transcriber's thread; each is looked at on the GUI
    // thread, where the session cannot go away meanwhile.
    const QPointer<VideoSubtitleSession> self(this);
    auto progress = [self, ticket](double fraction) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, ticket, fraction] {
                // Checked when the queued call runs, not when the report was made: the run may
                // have been replaced or cancelled in between.
                if (self && self->generation_.isNewest(ticket))
                    self->setSubtitleProgress(fraction);
            },
            Qt::QueuedConnection);
    };
    run.work = thenWhileAlive(runLong([transcribe = transcribe_, path, language, progress = std::move(progress), stop] {
                                  return transcribe(path, language, progress, stop);
                              }),
                              this, [this, ticket, stop](const std::expected<QList<CaptionCue>, JobError>& result) {
                                  finishTranscription(ticket, result, stop);
                              });
    task_ = std::move(run);
}

void VideoSubtitleSession::finishTranscription(quint64 ticket, const std::expected<QList<CaptionCue>, JobError>& result,
                                               const std::stop_token& stop)
{
    // A replaced or cancelled run must leave the state alone, because the newer run or the cancel
    // has already set it.
    if (!generation_.isNewest(ticket) || stop.stop_requested())
        return;
    task_.reset();
    setIsTranscribingSubtitles(false);
    if (result) {
        setSubtitleProgress(1.0);
        // Success without cues counts as an error to show, and the earlier transcript stays.
        if (result->isEmpty())
            setSubtitleError(localized(QStringLiteral("No speech detected in this file.")));
        else
            setSubtitleCues(*result);
        return;
    }
    setSubtitleProgress(0);
    if (!result.error().isCancellation())
        setSubtitleError(result.error().userFacingMessage());
}

void VideoSubtitleSession::cancelSubtitleTranscription()
{
    // The ticket is taken only to outdate the current run; nobody keeps it.
    generation_.take();
    if (task_) {
        task_->stop.request_stop();
        task_.reset();
    }
    setIsTranscribingSubtitles(false);
    setSubtitleProgress(0);
}

void VideoSubtitleSession::applySubtitleFindReplace()
{
    if (subtitleFindText_.isEmpty())
        return;
    setSubtitleCues(replaceCaptionText(subtitleCues_, subtitleFindText_, subtitleReplaceText_));
}

void VideoSubtitleSession::resetForNewFile()
{
    // Cancelled first, so a late result for the old file cannot fill the transcript cleared next.
    cancelSubtitleTranscription();
    setSubtitleCues({});
    setSubtitleError(std::nullopt);
}

void VideoSubtitleSession::reloadSpeechLanguages()
{
    // A few file checks: they may wait on the disk.
    thenIfNewest(QtConcurrent::run(waitingWorkPool(), speechLanguagesCheck_), this, speechLanguageRequests_,
                 [this](const WordTimestampTranscriber::SpeechLanguages& languages) {
                     // The first answer differs from the empty optional, so it is announced
                     // whatever it holds.
                     if (speechLanguages_ == languages)
                         return;
                     speechLanguages_ = languages;
                     Q_EMIT speechLanguagesChanged();
                 });
}
