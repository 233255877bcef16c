/*
 * Maps the playhead between output and source time, and turns it into text and a needle position.
 * PlayheadClock holds the time and signals a change, which the label and the needle answer by
 * reading it back. Seeks run beside this and don't set the held time: a completion is queued to
 * the clock's thread, where it frees the slot and sends the target still waiting.
 */
#include "video/editor/PlayheadClock.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

// The floor keeps the divisor in editOutputSeconds above zero when the speed is 0 or negative.
double editSpeedFloor(double playbackSpeed) { return std::max(playbackSpeed, 0.25); }

double editSourceSeconds(double trimStart, double playbackSpeed, double outputSeconds)
{
    return trimStart + outputSeconds * editSpeedFloor(playbackSpeed);
}

double editOutputSeconds(double trimStart, double trimEnd, double playbackSpeed, double sourceSeconds)
{
    // The source is clamped into the trim first: with a trim of 4 to 12 at speed 2, source 10
    // gives 3 and source 20 gives 4. The outer maximum covers a trim end that lies before its
    // start.
    return std::max((std::min(trimEnd, std::max(sourceSeconds, trimStart)) - trimStart) / editSpeedFloor(playbackSpeed),
                    0.0);
}

QString formatClock(double seconds)
{
    if (!std::isfinite(seconds))
        return QStringLiteral("00:00");
    const qint64 whole = std::max<qint64>(std::llround(seconds), 0);
    // Two digits are the least width, not a limit: 3725 s reads 62:05 and 6000 s reads 100:00.
    return QStringLiteral("%1:%2").arg(whole / 60, 2, 10, QLatin1Char('0')).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

double playheadNeedleX(double playheadSeconds, double totalDuration, double trimStart, double playbackSpeed,
                       double trackWidth)
{
    const double source = editSourceSeconds(trimStart, playbackSpeed, playheadSeconds);
    const double d = std::max(totalDuration, 0.5);
    const double p = std::max(trackWidth * std::clamp(source, 0.0, d) / d, 0.0);
    // The 3 is the line's offset inside the 8-wide head, so the line marks the time: halfway along
    // a 400-wide track gives 200 and a needle at 197. The limit of width - 2 keeps the 2-wide line
    // on the track at its end.
    return std::max(std::min(std::max(trackWidth - 2, 0.0), p) - 3, 0.0);
}

void PlayheadClock::setSeconds(double seconds)
{
    if (seconds_ == seconds)
        return;
    seconds_ = seconds;
    Q_EMIT secondsChanged(seconds);
}

void PlayheadClock::seek(const PlayheadSeeker& seeker, double target)
{
    if (!seeker.hasItem || !seeker.hasItem())
        return;
    if (seekInFlight_) {
        pendingSeekTime_ = target;
        return;
    }
    seekInFlight_ = true;
    // Kept for the waiting target, which seekDidComplete sends through this same seeker.
    seeker_ = seeker;
    const quint64 epoch = epoch_;
    seeker.seekExactly(target, [self = QPointer(this), epoch] {
        // Completions may come from anywhere; the clock is touched on its own thread only.
        if (self)
            QMetaObject::invokeMethod(
                self, [self, epoch] { if (self) self->seekDidComplete(epoch); }, Qt::QueuedConnection);
    });
}

void PlayheadClock::seekDidComplete(quint64 epoch)
{
    if (epoch != epoch_)
        return;
    // Cleared before the next seek, which would otherwise only be parked again.
    seekInFlight_ = false;
    if (const std::optional<double> next = std::exchange(pendingSeekTime_, std::nullopt))
        seek(seeker_, *next);
}

void PlayheadClock::reset()
{
    // A late completion of the old seek now fails the epoch check, so it can't free the slot of a
    // newer one.
    ++epoch_;
    seekInFlight_ = false;
    pendingSeekTime_.reset();
}

TransportPlayheadLabel::TransportPlayheadLabel(PlayheadClock& playhead, QWidget* parent)
    : QLabel(parent), playhead_(&playhead)
{
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPointSizeF(std::max(font().pointSizeF() - 1, 8.0));
    setFont(digits);
    setForegroundRole(QPalette::PlaceholderText);
    connect(&playhead, &PlayheadClock::secondsChanged, this, &TransportPlayheadLabel::refresh);
    refresh();
}

void TransportPlayheadLabel::setTrimDuration(double seconds)
{
    trimDuration_ = seconds;
    refresh();
}

void TransportPlayheadLabel::refresh()
{
    setText(formatClock(playhead_ ? playhead_->seconds() : 0) + QStringLiteral(" / ") + formatClock(trimDuration_));
}

TimelinePlayheadNeedle::TimelinePlayheadNeedle(PlayheadClock& playhead, QWidget* parent)
    : QWidget(parent), playhead_(&playhead)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedWidth(headWidth);
    connect(&playhead, &PlayheadClock::secondsChanged, this, &TimelinePlayheadNeedle::place);
}

void TimelinePlayheadNeedle::setTimeline(double totalDuration, double trimStart, double playbackSpeed, double trackWidth)
{
    totalDuration_ = totalDuration;
    trimStart_ = trimStart;
    playbackSpeed_ = playbackSpeed;
    trackWidth_ = trackWidth;
    place();
}

double TimelinePlayheadNeedle::needleX() const
{
    return playheadNeedleX(playhead_ ? playhead_->seconds() : 0, totalDuration_, trimStart_, playbackSpeed_, trackWidth_);
}

void TimelinePlayheadNeedle::place()
{
    move(int(std::lround(needleX())), y());
}

void TimelinePlayheadNeedle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor red(255, 59, 48);
    // A soft shadow first, then the head and the line.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 115));
    painter.drawRoundedRect(QRectF(0.5, 1, headWidth - 1, 6), 2, 2);
    painter.setBrush(red);
    painter.drawRoundedRect(QRectF(0, 0, headWidth, 6), 2, 2);
    painter.fillRect(QRectF((headWidth - 2) / 2.0, 6, 2, height() - 6), red);
}
