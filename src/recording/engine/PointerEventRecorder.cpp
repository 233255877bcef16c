/*
 * Collects pointer and key events as raw samples and turns them into samples timed from the first
 * video frame. handle drops an event while the pause clock is paused, takes the finished pauses
 * off its time and passes it to the key or pointer branch, which filters it and appends under
 * lock_. samples leaves the raw lists untouched and works out time zero at each call, so the first
 * frame may be reported late and from another thread. finish stops the monitor before it reads the
 * lists.
 */
#include "recording/engine/PointerEventRecorder.h"

#include "platform/HostClock.h"
#include "platform/KeyCodeMapping.h"

#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kEscapeKeyCode = 53;
// Seconds since the last kept move: below kMinMoveSpacing a move is dropped, and below
// kStillMoveSpacing it must also have covered kMinMoveDistance, measured in fractions of the
// rectangle's sides.
constexpr double kMinMoveSpacing = 0.016;
constexpr double kStillMoveSpacing = 0.1;
constexpr double kMinMoveDistance = 0.0008;
constexpr double kShortcutRepeatWindow = 0.06;
constexpr double kEarlyPressAllowance = 0.05;

QSet<KeyCombo> toSet(const QList<KeyCombo>& combos) { return QSet<KeyCombo>(combos.begin(), combos.end()); }

} // namespace

bool isOnFloatingPanel(QPoint globalPosition)
{
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        // A press goes through a window that is transparent for input, so such a window must not
        // hide it from the recording.
        if (!window->isVisible() || window->flags().testFlag(Qt::WindowTransparentForInput))
            continue;
        const Qt::WindowType type = window->type();
        const bool floats = type == Qt::Tool || type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen
                            || window->flags().testFlag(Qt::WindowStaysOnTopHint);
        if (floats && window->frameGeometry().contains(globalPosition))
            return true;
    }
    return false;
}

PointerEventRecorder::PointerEventRecorder(QRect captureRect, std::shared_ptr<PauseClock> pauseClock,
                                           bool recordPointer, bool recordShortcuts,
                                           const QList<KeyCombo>& ignoredShortcuts,
                                           std::unique_ptr<RecordingInputMonitor> monitor, HostClock clock)
    : isOnOwnPanel(&isOnFloatingPanel),
      captureRect_(captureRect),
      pauseClock_(std::move(pauseClock)),
      recordPointer_(recordPointer),
      recordShortcuts_(recordShortcuts),
      ignoredShortcuts_(toSet(ignoredShortcuts)),
      monitor_(std::move(monitor)),
      clock_(clock ? std::move(clock) : HostClock(&hostSeconds))
{
}

PointerEventRecorder::~PointerEventRecorder()
{
    // Done here because the lock and the lists are declared after monitor_ and so are destroyed
    // before it, while the connected handler uses them.
    if (monitor_)
        monitor_->stop();
}

const QSet<int>& PointerEventRecorder::excludedKeyCodes()
{
    // Right command, command, shift, caps lock, option, control, right shift,
    // right option, right control, function.
    static const QSet<int> codes{54, 55, 56, 57, 58, 59, 60, 61, 62, 63};
    return codes;
}

void PointerEventRecorder::start()
{
    if (started_)
        return;
    started_ = true;
    const double now = clock_();
    {
        std::lock_guard guard(lock_);
        // Serves as time zero for as long as no first video frame is reported.
        fallbackStartHostSeconds_ = now;
    }
    if (!recordPointer_ && !recordShortcuts_)
        return;
    if (!monitor_)
        monitor_ = RecordingInputMonitor::create();
    // Events are read from the event loop, so none comes before the first sample.
    if (!monitor_->start(recordPointer_, recordShortcuts_))
        return;
    // The monitor is also the context object, so the connection cannot outlive it.
    QObject::connect(monitor_.get(), &RecordingInputMonitor::inputEvent, monitor_.get(),
                     [this](const RecordingInputEvent& event) { handle(event); });
    if (recordPointer_) {
        // Gives the movie a pointer position from its start even if the pointer doesn't move. A
        // pointer outside the rectangle is clamped to its edge.
        if (const std::optional<QPoint> position = monitor_->pointerRootPosition())
            sampleCurrentPointer(now, *position);
    }
}

void PointerEventRecorder::noteFirstVideoFrame(double hostSeconds)
{
    std::lock_guard guard(lock_);
    // Kept as passed in, with no pauses taken off, and later compared directly with the pause-free
    // sample times.
    if (!firstVideoFrameHostSeconds_)
        firstVideoFrameHostSeconds_ = hostSeconds;
}

PointerEventRecorder::Samples PointerEventRecorder::finish()
{
    if (monitor_) {
        monitor_->stop();
        monitor_->disconnect();
    }
    return samples();
}

PointerEventRecorder::Samples PointerEventRecorder::samples() const
{
    std::lock_guard guard(lock_);
    const double start = firstVideoFrameHostSeconds_.value_or(fallbackStartHostSeconds_);
    Samples out;

    // Searches backwards for the last move at or before the start and places it at time 0. With a
    // start of 10, moves at 9.2, 9.8 and 10.5 come out as the 9.8 position at 0 and the last one
    // at 0.5.
    const auto beforeStart = std::find_if(rawMoves_.rbegin(), rawMoves_.rend(),
                                          [start](const RawMove& m) { return m.hostTime <= start; });
    if (beforeStart != rawMoves_.rend())
        out.moves.append({0, beforeStart->x, beforeStart->y});
    for (const RawMove& m : rawMoves_) {
        if (m.hostTime > start)
            out.moves.append({m.hostTime - start, m.x, m.y});
    }
    // A press just before the first frame still belongs to the recording.
    for (const RawClick& c : rawClicks_) {
        // With a start of 10, a press at 9.97 is kept and set to 0, while one at 9.90 is dropped.
        if (c.hostTime >= start - kEarlyPressAllowance)
            out.clicks.append({std::max(c.hostTime - start, 0.0), c.x, c.y, c.button});
    }
    for (const RawShortcut& s : rawShortcuts_) {
        if (s.hostTime >= start - kEarlyPressAllowance)
            out.shortcuts.append({std::max(s.hostTime - start, 0.0), s.keys});
    }
    return out;
}

// Callers check this before normalised, which divides by both sides.
bool PointerEventRecorder::hasArea() const { return captureRect_.width() > 1 && captureRect_.height() > 1; }

QPointF PointerEventRecorder::normalised(QPoint rootPosition) const
{
    // For a rectangle at x 100 and 800 wide, root x 300 gives 0.25.
    const double x = (rootPosition.x() - captureRect_.x()) / double(captureRect_.width());
    const double y = (rootPosition.y() - captureRect_.y()) / double(captureRect_.height());
    return {std::clamp(x, 0.0, 1.0), std::clamp(y, 0.0, 1.0)};
}

void PointerEventRecorder::sampleCurrentPointer(double hostSeconds, QPoint rootPosition)
{
    if (!hasArea())
        return;
    const QPointF at = normalised(rootPosition);
    std::lock_guard guard(lock_);
    rawMoves_.append({hostSeconds, at.x(), at.y()});
    lastSampledMoveTime_ = hostSeconds;
    lastSampledNormX_ = at.x();
    lastSampledNormY_ = at.y();
}

void PointerEventRecorder::handle(const RecordingInputEvent& event)
{
    // The pause clock's lock is released before ours is taken.
    const PauseClock::State pause = pauseClock_->state();
    if (pause.paused)
        return;
    // An event at 30 after 5 seconds of finished pauses gets time 25, so it follows straight on
    // from what came before the pause.
    const double t = event.hostSeconds - pause.totalPausedSeconds;
    if (event.kind == RecordingInputEvent::Kind::keyPressed)
        handleKey(event, t);
    else
        handlePointer(event, t);
}

void PointerEventRecorder::handleKey(const RecordingInputEvent& event, double t)
{
    if (!recordShortcuts_ || event.isRepeat || !event.keyCode)
        return;
    const int keyCode = *event.keyCode;
    if (excludedKeyCodes().contains(keyCode) || !KeyCombo::hasKeyName(keyCode))
        return;
    constexpr quint32 commanding = KeyCodeMapping::commandMask | KeyCodeMapping::optionMask
                                   | KeyCodeMapping::controlMask;
    // Shift alone is not enough, which keeps ordinary typing out; Escape is the one key kept
    // without a modifier.
    if (!(event.modifiers & commanding) && keyCode != kEscapeKeyCode)
        return;
    const KeyCombo combo{keyCode, int(event.modifiers)};
    if (ignoredShortcuts_.contains(combo))
        return;
    const QStringList keys = combo.displayString();
    std::lock_guard guard(lock_);
    // The window runs from the last kept entry, as a dropped one doesn't renew it: after one at
    // 5.00, the same keys at 5.05 are dropped and at 5.07 kept.
    if (t - lastShortcutHostTime_ < kShortcutRepeatWindow && keys == lastShortcutKeys_)
        return;
    rawShortcuts_.append({t, keys});
    lastShortcutHostTime_ = t;
    lastShortcutKeys_ = keys;
}

void PointerEventRecorder::handlePointer(const RecordingInputEvent& event, double t)
{
    if (!recordPointer_ || !hasArea())
        return;
    const QPoint p = event.rootPosition;
    // QRect's right and bottom edges lie outside its width and height, as wanted.
    if (!captureRect_.contains(p))
        return;
    const bool press = event.kind == RecordingInputEvent::Kind::buttonPressed;
    // Only presses are tested, so moves across a panel are still kept. An empty function turns the
    // test off.
    if (press && isOnOwnPanel && isOnOwnPanel(event.globalPosition))
        return;
    const QPointF at = normalised(p);

    std::lock_guard guard(lock_);
    if (press) {
        rawClicks_.append({t, at.x(), at.y(), event.button});
    } else {
        const double d = t - lastSampledMoveTime_;
        const double distance = std::hypot(at.x() - lastSampledNormX_, at.y() - lastSampledNormY_);
        // After a kept sample at 2.000, a move at 2.010 is dropped; one at 2.050 is kept only if
        // it went far enough; one at 2.120 is kept even if the pointer stood still.
        if (d < kMinMoveSpacing || (d < kStillMoveSpacing && distance < kMinMoveDistance))
            return;
    }
    // A press skips the spacing rule and is stored as a move too, so the pointer's path passes
    // through the click; the next move is then spaced from it.
    rawMoves_.append({t, at.x(), at.y()});
    lastSampledMoveTime_ = t;
    lastSampledNormX_ = at.x();
    lastSampledNormY_ = at.y();
}
