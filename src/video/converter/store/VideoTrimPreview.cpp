/*
 * Keeps at most one player, loaded with the first queued file while the tab is shown, and mirrors
 * its playing state. Switching files goes through stop(), which detaches the old player before a
 * new one is made. Trim points are read from that player and written to the shared output
 * settings.
 */
#include "video/converter/store/VideoTrimPreview.h"

#include "video/converter/store/VideoInputQueue.h"
#include "video/converter/store/VideoOutputSettings.h"

VideoTrimPreview::VideoTrimPreview(const VideoInputQueue& queue, VideoOutputSettings& settings, QObject* parent)
    : QObject(parent), queue_(queue), settings_(settings)
{
}

VideoTrimPreview::~VideoTrimPreview() { stop(); }

void VideoTrimPreview::update(bool shown)
{
    shown_ = shown;
    if (!shown || queue_.files().isEmpty()) {
        stop();
        return;
    }
    const QUrl first = queue_.files().first();
    if (player_ && player_->url() == first)
        return;
    stop();
    auto* player = new PreviewPlayer(this);
    endObserver_ = connect(player, &PreviewPlayer::didPlayToEnd, this, [this] {
        setIsPreviewPlaying(false);
        // player_ is set only after load, so it is still null if the signal comes during loading.
        if (player_)
            player_->seek(0);
    });
    playingObserver_ = connect(player, &PreviewPlayer::playingChanged, this,
                               [this](bool playing) { setIsPreviewPlaying(playing); });
    setIsPreviewPlaying(player->isPlaying());
    player->load(first);
    player_ = player;
    Q_EMIT previewPlayerChanged();
}

void VideoTrimPreview::stop()
{
    // Disconnected first, so pausing and clearing the old player no longer reach the handlers.
    disconnect(playingObserver_);
    disconnect(endObserver_);
    if (PreviewPlayer* player = player_) {
        // Cleared before the signal, so listeners that ask for the player already get none.
        player_ = nullptr;
        player->pause();
        player->clear();
        player->deleteLater();
        Q_EMIT previewPlayerChanged();
    }
    setIsPreviewPlaying(false);
}

void VideoTrimPreview::setTrimPointFromPlayhead(bool isStart)
{
    if (!player_ || !shown_)
        return;
    const std::optional<VideoFileMetadata>& metadata = queue_.inspectedMetadata();
    // Without inspected metadata the range is worked out with no known duration.
    const std::optional<double> duration = metadata ? std::optional(metadata->durationSeconds) : std::nullopt;
    const auto range = trimRangeFromPlayhead({settings_.trimStart(), settings_.trimEnd()}, player_->currentTime(),
                                             isStart, duration);
    if (!range)
        return;
    settings_.setTrimStart(range->start);
    settings_.setTrimEnd(range->end);
}
