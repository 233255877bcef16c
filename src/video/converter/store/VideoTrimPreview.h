#pragma once

#include "framework/StoredProperty.h"
#include "framework/movie/PreviewPlayer.h"

#include <QObject>
#include <QPointer>

class VideoInputQueue;
class VideoOutputSettings;

// The Quick Trim tab's player on the first queued file, and its buttons that
// take a trim point from the playhead.
class VideoTrimPreview : public QObject {
    Q_OBJECT
    Q_PROPERTY(PreviewPlayer* previewPlayer READ previewPlayer NOTIFY previewPlayerChanged)
    BRIMORA_STORED_PROPERTY(bool, isPreviewPlaying, setIsPreviewPlaying, false)

public:
    VideoTrimPreview(const VideoInputQueue& queue, VideoOutputSettings& settings, QObject* parent = nullptr);
    ~VideoTrimPreview() override;

    // A player while shown on a queued file, none otherwise; a player already
    // on the first file stays as it is.
    void update(bool shown);
    void stop();
    // Moves the start (or end) of the trim to the playhead; nothing unless shown.
    void setTrimPointFromPlayhead(bool isStart);

    PreviewPlayer* previewPlayer() const { return player_; }

Q_SIGNALS:
    void previewPlayerChanged();

private:
    const VideoInputQueue& queue_;
    VideoOutputSettings& settings_;
    QPointer<PreviewPlayer> player_;
    bool shown_ = false;
    QMetaObject::Connection endObserver_;
    QMetaObject::Connection playingObserver_;
};
