#pragma once

#include "platform/RecordingInputMonitor.h"
#include "recording/engine/PauseClock.h"
#include "recording/engine/RecordingMetadata.h"
#include "services/hotkeys/KeyCombo.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Keeps the pointer moves and presses inside a recording's captured rectangle
// and the key combinations typed anywhere, on the recording's own pause-free
// clock, and hands them out measured from the movie's first video frame.
// One recorder per recording: created, started once, finished once.
class PointerEventRecorder {
public:
    using HostClock = std::function<double()>;

    struct Samples {
        QList<RecordedClick> clicks;
        QList<RecordedMove> moves;
        QList<RecordedShortcut> shortcuts;
    };

    // The rectangle is in root pixels. Without a monitor the platform's own is
    // used; without a clock, the host clock.
    PointerEventRecorder(QRect captureRect, std::shared_ptr<PauseClock> pauseClock, bool recordPointer,
                         bool recordShortcuts, const QList<KeyCombo>& ignoredShortcuts,
                         std::unique_ptr<RecordingInputMonitor> monitor = {}, HostClock clock = {});
    ~PointerEventRecorder();
    PointerEventRecorder(const PointerEventRecorder&) = delete;
    PointerEventRecorder& operator=(const PointerEventRecorder&) = delete;

    // GUI thread, once: notes the start time, takes the first pointer sample
    // and starts watching.
    void start();
    // Any thread; only the first report counts.
    void noteFirstVideoFrame(double hostSeconds);
    // GUI thread: stops watching for good and returns what was kept.
    Samples finish();
    // What finish would return now, without stopping.
    Samples samples() const;

    // One event at its host time (normally the monitor's).
    void handle(const RecordingInputEvent& event);
    // The pointer at a given host time, clamped into the rectangle, with no spacing rule.
    void sampleCurrentPointer(double hostSeconds, QPoint rootPosition);

    // Modifier keys, which never count as a keystroke on their own.
    static const QSet<int>& excludedKeyCodes();

    // Whether a press at this global position lands on one of this
    // application's floating panels; presses there are not recorded.
    std::function<bool(QPoint globalPosition)> isOnOwnPanel;

private:
    struct RawClick {
        double hostTime = 0;
        double x = 0;
        double y = 0;
        int button = 0;
    };
    struct RawMove {
        double hostTime = 0;
        double x = 0;
        double y = 0;
    };
    struct RawShortcut {
        double hostTime = 0;
        QStringList keys;
    };

    void handleKey(const RecordingInputEvent& event, double t);
    void handlePointer(const RecordingInputEvent& event, double t);
    bool hasArea() const;
    QPointF normalised(QPoint rootPosition) const;

    const QRect captureRect_;
    const std::shared_ptr<PauseClock> pauseClock_;
    const bool recordPointer_;
    const bool recordShortcuts_;
    const QSet<KeyCombo> ignoredShortcuts_;
    std::unique_ptr<RecordingInputMonitor> monitor_;
    HostClock clock_;
    bool started_ = false;

    mutable std::mutex lock_;
    double fallbackStartHostSeconds_ = 0;
    std::optional<double> firstVideoFrameHostSeconds_;
    double lastSampledMoveTime_ = -1;
    double lastSampledNormX_ = -1;
    double lastSampledNormY_ = -1;
    double lastShortcutHostTime_ = -1;
    QStringList lastShortcutKeys_;
    QList<RawClick> rawClicks_;
    QList<RawMove> rawMoves_;
    QList<RawShortcut> rawShortcuts_;
};

// True when the position lies on a visible window of this application that
// takes input and floats: a tool window, a popup or one kept above the others.
bool isOnFloatingPanel(QPoint globalPosition);
