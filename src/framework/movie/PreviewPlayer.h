#pragma once

#include <QImage>
#include <QObject>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>

class PreviewItem;

// Plays one movie file for a preview: the first video stream, upright, and
// its first audio stream through the sound server; or a composed item, its
// frames made up to a second ahead. Time runs on a steady
// clock, so a preview plays on without a sound server too. Decoding runs on
// a thread of the player's own; state and signals live on the GUI thread. It
// never starts playing by itself.
class PreviewPlayer : public QObject {
    Q_OBJECT
public:
    explicit PreviewPlayer(QObject* parent = nullptr);
    ~PreviewPlayer() override;

    // Opens the file off the GUI thread and shows its first frame; loaded() or
    // failed() follows. An earlier item is dropped.
    void load(const QUrl& url);
    // Plays a composed item in place of the current one, paused at its start;
    // loaded() follows. A null item clears.
    void replaceItem(std::shared_ptr<PreviewItem> item);
    // Drops the item: no frame, nothing playing.
    void clear();
    bool hasItem() const { return driver_ != nullptr; }

    QUrl url() const { return url_; }
    bool isLoaded() const { return loaded_; }
    bool isPlaying() const { return playing_; }
    double currentTime() const { return currentTime_; }
    double duration() const { return duration_; }
    QImage currentFrame() const { return frame_; }

    void play();
    void pause();
    // Shows the frame at the time (clamped into the movie); keeps playing or paused.
    void seek(double seconds);
    // The same, then completion on the GUI thread: true once the frame at the
    // time is shown, false when the item went first.
    void seek(double seconds, std::function<void(bool finished)> completion);

Q_SIGNALS:
    void loaded();
    void failed(const QString& message);
    void frameChanged();
    void currentTimeChanged(double seconds);
    void playingChanged(bool playing);
    // The end of the item was reached while playing.
    void didPlayToEnd();

private:
    class Driver;
    class Decoder;
    class ItemDriver;
    void stopDecoder();
    void finishSeeks(quint64 servedTicket, bool finished);
    void receiveFrameNow(const QImage& frame, double seconds);
    void reachEnd(double seconds);
    void setPlaying(bool playing);

    QUrl url_;
    bool loaded_ = false;
    bool playing_ = false;
    double currentTime_ = 0;
    double duration_ = 0;
    QImage frame_;
    quint64 generation_ = 0;
    // The file's decoder or the composed item's driver.
    std::shared_ptr<Driver> driver_;
    quint64 lastSeekTicket_ = 0;
    std::map<quint64, std::function<void(bool)>> seekCompletions_;
};
