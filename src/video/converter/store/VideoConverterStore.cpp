/*
 * Ties the parts of the page together: the queue announces what happens to the first file, and the
 * store passes that on to the subtitles, the output ranges, the tab on show and the preview. The
 * constructor makes these connections and registers for memory purges. Navigation comes in through
 * applyNavigation, which sets the tab before the files. The queue emits inspectionApplied before
 * firstFileSettled, so a tab switch made by fitToInspection is in place when the preview is
 * updated.
 */
#include "video/converter/store/VideoConverterStore.h"

#include "framework/ToolIDs.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "video/converter/store/VideoToolModule.h"
#include "video/engine/WordTimestampTranscriber.h"

#include <QPointer>

#include <algorithm>

namespace {

// In seconds. The inspection can report as little as 0.25, which is raised to 0.5 before the
// ranges are set.
constexpr double kShortestClip = 0.5;

} // namespace

VideoConverterStore::VideoConverterStore(MemoryPurgeCenter& purgeCenter, Transcribe transcribe, QObject* parent,
                                         SpeechLanguagesCheck speechLanguages)
    : QObject(parent), subtitles_(queue_, std::move(transcribe), std::move(speechLanguages)),
      preview_(queue_, settings_)
{
    // A new queue's banner would speak of files no longer there.
    connect(&queue_, &VideoInputQueue::filesChanged, this, [this] { runs_.setLastStatusBanner(std::nullopt); });
    connect(&queue_, &VideoInputQueue::firstFileReplaced, &subtitles_, &VideoSubtitleSession::resetForNewFile);
    connect(&queue_, &VideoInputQueue::inspectionApplied, this, &VideoConverterStore::fitToInspection);
    connect(&queue_, &VideoInputQueue::firstFileSettled, this, &VideoConverterStore::updatePreviewPlayer);

    // The handler may be called after this store is gone; the QPointer is null by then and the
    // call does nothing.
    QPointer<VideoConverterStore> self(this);
    purgeCenter.setHandler(QStringLiteral("videoSuiteStore"), [self](const PurgeLevel& level) {
        if (self)
            self->handleMemoryPurge(level);
    });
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
        // An unknown tab name is ignored, and the files below are still handled.
        if (const auto tab = videoSuiteTabFromString(*subtab)) {
            setActiveTab(*tab);
            updatePreviewPlayer();
        }
    }
    // Without a revision the files are not taken, since there would be no way to tell a repeated
    // call from a new one.
    if (!revision || revision == lastHandledRevision_) {
        updatePreviewPlayer();
        return;
    }
    // Noted before the files are set, so a call with the same revision made from a signal of
    // setFiles does not set them again. A revision with no files counts as handled too.
    lastHandledRevision_ = revision;
    if (!files.isEmpty())
        queue_.setFiles(files);
    updatePreviewPlayer();
}

void VideoConverterStore::updatePreviewPlayer() { preview_.update(activeTab_ == VideoSuiteTab::trim); }

// A file that failed to open also has hasVideo false, so openFailure is tested first; otherwise
// such a file would be taken for sound only and move the user to Subtitles.
void VideoConverterStore::fitToInspection(const VideoFileInspection& inspection)
{
    settings_.fitRangesToClip(std::max(inspection.metadata.durationSeconds, kShortestClip));
    // A file with sound only goes to a tab that can use it; one that could not
    // be opened leaves the page where the user has it.
    if (!inspection.openFailure && !inspection.metadata.hasVideo && activeTab_ != VideoSuiteTab::subtitles
        && activeTab_ != VideoSuiteTab::audio)
        setActiveTab(VideoSuiteTab::subtitles);
}

void VideoConverterStore::handleMemoryPurge(const PurgeLevel& level)
{
    if (level.isAggressive()) {
        preview_.stop();
        // Cues are kept while a transcription is running; otherwise an aggressive purge drops
        // them, whichever tab is on show.
        if (!subtitles_.isTranscribingSubtitles())
            subtitles_.setSubtitleCues({});
        return;
    }
    const std::optional<QString>& shown = level.activeToolID();
    // A milder purge leaves the preview alone while this tool is the active one. With no active
    // tool, or another one, the preview is stopped.
    if (shown && *shown == ToolID::convertVideo)
        return;
    preview_.stop();
}
