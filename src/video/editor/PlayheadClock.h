#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

// Output time is the preview item's timeline: the trimmed edit at its speed.
// Source time is the recording's. Both conversions floor the speed at 0.25.
double editSpeedFloor(double playbackSpeed);
double editSourceSeconds(double trimStart, double playbackSpeed, double outputSeconds);
double editOutputSeconds(double trimStart, double trimEnd, double playbackSpeed, double sourceSeconds);

// "MM:SS" of a time rounded to whole seconds, minutes not wrapped into hours;
// "00:00" for anything not finite or below zero.
QString formatClock(double seconds);

// The needle's offset from the track's left edge for a playhead in output time.
double playheadNeedleX(double playheadSeconds, double totalDuration, double trimStart, double playbackSpeed,
                       double trackWidth);

// What the clock seeks: the player's exact seek, its completion called once.
struct PlayheadSeeker {
    std::function<bool()> hasItem;
    std::function<void(double target, std::function<void()> completion)> seekExactly;
};

// The playhead in output time. Seeks go to the player one at a time: a target
// asked while one is in flight waits, and only the newest waiting one goes next.
class PlayheadClock : public QObject {
    Q_OBJECT
    Q_PROPERTY(double seconds READ seconds WRITE setSeconds NOTIFY secondsChanged)
public:
    using QObject::QObject;

    double seconds() const { return seconds_; }
    void setSeconds(double seconds);

    bool seekInFlight() const { return seekInFlight_; }
    std::optional<double> pendingSeekTime() const { return pendingSeekTime_; }

    void seek(const PlayheadSeeker& seeker, double target);
    // Forgets the seek in flight and the waiting one (a new item or teardown).
    void reset();

Q_SIGNALS:
    void secondsChanged(double seconds);

private:
    void seekDidComplete(quint64 epoch);

    double seconds_ = 0;
    bool seekInFlight_ = false;
    std::optional<double> pendingSeekTime_;
    PlayheadSeeker seeker_;
    // A completion of a seek from before the last reset is ignored.
    quint64 epoch_ = 0;
};

// "<playhead> / <trimmed duration>" in small monospaced digits.
class TransportPlayheadLabel : public QLabel {
    Q_OBJECT
public:
    TransportPlayheadLabel(PlayheadClock& playhead, QWidget* parent = nullptr);
    void setTrimDuration(double seconds);

private:
    void refresh();

    QPointer<PlayheadClock> playhead_;
    double trimDuration_ = 0.1;
};

// The red playhead needle the timeline lays over its tracks; it lets pointer
// input through and moves itself to the playhead.
class TimelinePlayheadNeedle : public QWidget {
    Q_OBJECT
public:
    static constexpr int headWidth = 8;

    TimelinePlayheadNeedle(PlayheadClock& playhead, QWidget* parent = nullptr);
    void setTimeline(double totalDuration, double trimStart, double playbackSpeed, double trackWidth);
    double needleX() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    QPointer<PlayheadClock> playhead_;
    double totalDuration_ = 1;
    double trimStart_ = 0;
    double playbackSpeed_ = 1;
    double trackWidth_ = 0;
};
