/*
 * Follows the first queued file: reloadInspection drops a pending inspection, then clears, keeps
 * or renews the facts about that file. A new inspection runs in the background and comes back
 * through applyInspection, which sets the ranges, may change the tab and then updates the preview.
 * The player exists while the trim tab is on show with a file queued, and stopPreview takes it
 * down. previewPlayer_ and the two stored connections belong together and are replaced together.
 */
#include "video/converter/store/VideoConverterStore.h"

#include "services/futures/WaitingWork.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"

#include <QtConcurrent>

#include <algorithm>

// The inspection of the first queued file and the Quick Trim preview on it.

namespace {

constexpr double kShortestClip = 0.5;

} // namespace

void VideoConverterStore::cancelInspection()
{
    if (!inspectTask_)
        return;
    // Taking a newer ticket makes the pending result outdated, so it is dropped on arrival; the
    // background work itself is not interrupted here.
    inspectRequests_.take();
    inspectTask_ = false;
}

void VideoConverterStore::resetSubtitlesForNewFile()
{
    cancelSubtitleTranscription();
    setSubtitleCues({});
    setSubtitleError(std::nullopt);
}

void VideoConverterStore::reloadInspection()
{
    cancelInspection();
    if (files_.isEmpty()) {
        resetSubtitlesForNewFile();
        setInspectedMetadata(std::nullopt);
        setInspectionError(std::nullopt);
        stopPreview();
        return;
    }
    const QUrl first = files_.first();
    // Matches by URL. With a inspected, changing to b and back to a before b is done cancels b and
    // keeps the facts of a, which were still in place.
    if (inspectedMetadata_ && inspectedMetadata_->url == first) {
        updatePreviewPlayer();
        return;
    }
    resetSubtitlesForNewFile();
    // The earlier file's inspection stays on show until this one is applied.
    inspectTask_ = true;
    // The work blocks on file access, so it gets its own copy of the URL and does not touch the
    // store. The result is applied through this object if no newer ticket was taken.
    thenIfNewest(runComputing([first] { return inspectVideoFile(first); }), this, inspectRequests_,
                 [this](const VideoFileInspection& inspection) {
                     inspectTask_ = false;
                     applyInspection(inspection);
                 });
}

void VideoConverterStore::applyInspection(const VideoFileInspection& inspection)
{
    const VideoFileMetadata& metadata = inspection.metadata;
    setInspectedMetadata(metadata);
    // A clip of 0.25 s gets the range 0 to 0.5, so the end stays clear of the start.
    const double clip = std::max(metadata.durationSeconds, kShortestClip);
    setTrimStart(0);
    setTrimEnd(clip);
    setGifStart(0);
    setGifEnd(std::min(clip, gifRangeLimit));
    if (inspection.openFailure) {
        // Not a sound file either: say so, and leave the page where the user has it.
        setInspectionError(formatText(localized(QStringLiteral("Could not open %@: %@")),
                                      {metadata.url.fileName(), inspection.openFailure->localizedMessage()}));
    } else {
        setInspectionError(std::nullopt);
        if (!metadata.hasVideo && activeTab_ != VideoSuiteTab::subtitles && activeTab_ != VideoSuiteTab::audio)
            setActiveTab(VideoSuiteTab::subtitles);
    }
    // Comes after the possible tab change, so a sound-only file that moved the page off the trim
    // tab gets no player.
    updatePreviewPlayer();
}

void VideoConverterStore::updatePreviewPlayer()
{
    if (activeTab_ != VideoSuiteTab::trim || files_.isEmpty()) {
        stopPreview();
        return;
    }
    const QUrl first = files_.first();
    // The player is kept when it already has this file, so repeated calls do not interrupt
    // playback or lose the position.
    if (previewPlayer_ && previewPlayer_->url() == first)
        return;
    stopPreview();
    auto* player = new PreviewPlayer(this);
    // Rewinds at the end, so the next play starts from the beginning.
    endObserver_ = connect(player, &PreviewPlayer::didPlayToEnd, this, [this] {
        setIsPreviewPlaying(false);
        if (previewPlayer_)
            previewPlayer_->seek(0);
    });
    timeControlStatusObserver_ =
        connect(player, &PreviewPlayer::playingChanged, this, [this](bool playing) { setIsPreviewPlaying(playing); });
    // The connection reports later changes only, so the present state is copied once.
    setIsPreviewPlaying(player->isPlaying());
    player->load(first);
    // Published after loading, so listeners of previewPlayerChanged find a player that already has
    // its file.
    previewPlayer_ = player;
    Q_EMIT previewPlayerChanged();
}

void VideoConverterStore::stopPreview()
{
    // Disconnected before pause(), so the player's own signals no longer reach the playing flag;
    // it is set once at the end.
    disconnect(timeControlStatusObserver_);
    disconnect(endObserver_);
    if (PreviewPlayer* player = previewPlayer_) {
        // The member is cleared first, so code called from pause() or clear() finds no player.
        // deleteLater lets the player finish a signal it may be in the middle of.
        previewPlayer_ = nullptr;
        player->pause();
        player->clear();
        player->deleteLater();
        Q_EMIT previewPlayerChanged();
    }
    setIsPreviewPlaying(false);
}

void VideoConverterStore::setTrimPointFromPlayhead(bool isStart)
{
    if (!previewPlayer_ || activeTab_ != VideoSuiteTab::trim)
        return;
    const std::optional<double> duration =
        inspectedMetadata_ ? std::optional(inspectedMetadata_->durationSeconds) : std::nullopt;
    // The range comes back with one end moved, so the setter for the other gets its present value
    // and stays silent. With a range of 0 to 8 and the playhead at 3, setting the start gives 3 to
    // 8.
    const auto range = trimRangeFromPlayhead({trimStart_, trimEnd_}, previewPlayer_->currentTime(), isStart, duration);
    if (!range)
        return;
    setTrimStart(range->start);
    setTrimEnd(range->end);
}
