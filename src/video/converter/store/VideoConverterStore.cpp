#include "video/converter/store/VideoConverterStore.h"

#include "services/futures/WaitingWork.h"
#include "services/localization/LocalizationCenter.h"
#include "services/futures/WaitingWork.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "video/converter/store/VideoToolModule.h"
#include "video/engine/CaptionSubtitles.h"
#include "video/engine/WordTimestampTranscriber.h"

#include <QCoreApplication>
#include <QtConcurrent>

VideoConverterStore::VideoConverterStore(MemoryPurgeCenter& purgeCenter, Transcribe transcribe, QObject* parent,
                                         SpeechLanguagesCheck speechLanguages)
    : QObject(parent), transcribe_(std::move(transcribe)), speechLanguagesCheck_(std::move(speechLanguages))
{
    if (!speechLanguagesCheck_)
        speechLanguagesCheck_ = [] { return WordTimestampTranscriber::installedSpeechLanguages(); };
    QPointer<VideoConverterStore> self(this);
    purgeCenter.setHandler(QStringLiteral("videoSuiteStore"), [self](const PurgeLevel& level) {
        if (self)
            self->handleMemoryPurge(level);
    });
}

VideoConverterStore::~VideoConverterStore()
{
    if (subtitleTask_)
        subtitleTask_->stop.request_stop();
    stopPreview();
}

VideoConverterStore& VideoConverterStore::shared()
{
    // Never destroyed: transcriptions and the purge center may still reach it at exit.
    static VideoConverterStore* store = new VideoConverterStore(
        MemoryPurgeCenter::shared(),
        [](const QString& path, SubtitleLanguage language, const std::function<void(double)>& progress,
           std::stop_token stop) { return WordTimestampTranscriber::transcribe(path, language, progress, stop); });
    return *store;
}

void VideoConverterStore::applyNavigation(const QList<QUrl>& files, const std::optional<QString>& subtab,
                                          const std::optional<QUuid>& revision)
{
    if (subtab) {
        if (const auto tab = videoSuiteTabFromString(*subtab)) {
            setActiveTab(*tab);
            updatePreviewPlayer();
        }
    }
    if (!revision || revision == lastHandledRevision_) {
        updatePreviewPlayer();
        return;
    }
    lastHandledRevision_ = revision;
    if (!files.isEmpty())
        setFiles(files);
    updatePreviewPlayer();
}

void VideoConverterStore::addFiles(const QList<QUrl>& urls)
{
    QList<QUrl> added;
    for (const QUrl& url : urls) {
        if (!files_.contains(url))
            added.append(url);
    }
    if (added.isEmpty())
        return;
    setFiles(files_ + added);
}

void VideoConverterStore::startSubtitleTranscription()
{
    if (files_.isEmpty())
        return;
    const QString path = files_.first().toLocalFile();
    if (subtitleTask_)
        subtitleTask_->stop.request_stop();
    const quint64 ticket = subtitleGeneration_.take();

    // The transcript on show stays until a run brings cues to replace it.
    setSubtitleError(std::nullopt);
    setIsTranscribingSubtitles(true);
    setSubtitleProgress(transcriptionStartProgress);
    const SubtitleLanguage language = subtitleLanguage_;

    RunningTranscription run;
    const std::stop_token stop = run.stop.get_token();
    // Reports come from the transcriber's thread; each is looked at on the GUI
    // thread, where the store cannot go away meanwhile.
    const QPointer<VideoConverterStore> self(this);
    auto progress = [self, ticket](double fraction) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, ticket, fraction] {
                if (self && self->subtitleGeneration_.isNewest(ticket))
                    self->setSubtitleProgress(fraction);
            },
            Qt::QueuedConnection);
    };
    run.work = thenWhileAlive(
        runLong([transcribe = transcribe_, path, language, progress = std::move(progress), stop] {
            return transcribe(path, language, progress, stop);
        }),
        this,
        [this, ticket, stop](const std::expected<QList<CaptionCue>, JobError>& result) {
            finishTranscription(ticket, result, stop);
        });
    subtitleTask_ = std::move(run);
}

void VideoConverterStore::finishTranscription(quint64 ticket, const std::expected<QList<CaptionCue>, JobError>& result,
                                              const std::stop_token& stop)
{
    if (!subtitleGeneration_.isNewest(ticket) || stop.stop_requested())
        return;
    subtitleTask_.reset();
    setIsTranscribingSubtitles(false);
    if (result) {
        setSubtitleProgress(1.0);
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

void VideoConverterStore::reloadSpeechLanguages()
{
    // A few file checks: they may wait on the disk.
    thenIfNewest(QtConcurrent::run(waitingWorkPool(), speechLanguagesCheck_), this, speechLanguageRequests_,
                 [this](const WordTimestampTranscriber::SpeechLanguages& languages) {
                     if (speechLanguages_ == languages)
                         return;
                     speechLanguages_ = languages;
                     Q_EMIT speechLanguagesChanged();
                 });
}

void VideoConverterStore::cancelSubtitleTranscription()
{
    subtitleGeneration_.take();
    if (subtitleTask_) {
        subtitleTask_->stop.request_stop();
        subtitleTask_.reset();
    }
    setIsTranscribingSubtitles(false);
    setSubtitleProgress(0);
}

void VideoConverterStore::applySubtitleFindReplace()
{
    if (subtitleFindText_.isEmpty())
        return;
    setSubtitleCues(replaceCaptionText(subtitleCues_, subtitleFindText_, subtitleReplaceText_));
}

void VideoConverterStore::handleMemoryPurge(const PurgeLevel& level)
{
    if (level.isAggressive()) {
        stopPreview();
        if (!isTranscribingSubtitles_)
            setSubtitleCues({});
        return;
    }
    const std::optional<QString>& shown = level.activeToolID();
    if (shown && *shown == QLatin1String(VideoToolModule::toolID))
        return;
    stopPreview();
}
