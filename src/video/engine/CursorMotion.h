#pragma once

#include "recording/engine/RecordingMetadata.h"
#include "video/engine/EditSegments.h"

#include <QList>
#include <QPointF>

#include <optional>

// The motion maths of an edit: the eased zoom at a time, the recorded pointer
// (raw and smoothed), and the spring-solved path of the drawn cursor. Positions
// are fractions of the recorded frame from its top left, times recording seconds.

struct ZoomState {
    double scale = 1;
    double focusX = 0.5;
    double focusY = 0.5;

    friend bool operator==(const ZoomState&, const ZoomState&) = default;
};

struct SolvedCursorSample {
    float x = 0.5f;
    float y = 0.5f;
    float opacity = 1;

    friend bool operator==(const SolvedCursorSample&, const SolvedCursorSample&) = default;
};

struct SolvedCursorTrajectory {
    double sampleRate = 120;
    // Sample i belongs to recording time i / sampleRate.
    QList<SolvedCursorSample> samples;

    // Linear between the two nearest samples, clamped to the first and last.
    SolvedCursorSample sample(double time) const;

    friend bool operator==(const SolvedCursorTrajectory&, const SolvedCursorTrajectory&) = default;
};

double smootherstep(double r);

// The most zoomed-in active segment wins (the earlier on a tie); a followed zoom
// takes the trajectory's point, else the smoothed moves, else its own focus.
ZoomState zoomState(const QList<ZoomSegment>& segments, const QList<RecordedMove>* moves,
                    const SolvedCursorTrajectory* trajectory, double time);

// Moves non-empty and sorted by time.
QPointF pointerPosition(const QList<RecordedMove>& moves, double time);
// The same for times that never decrease; cursor is kept by the caller (0 at first).
QPointF pointerPosition(const QList<RecordedMove>& moves, double time, qsizetype& cursor);
// A weighted mean over 0.16 s either side; none without moves.
std::optional<QPointF> smoothedPointerPosition(const QList<RecordedMove>& moves, double time);

// 120 samples a second over duration; none without moves or for 0.05 s or less.
std::optional<SolvedCursorTrajectory> solveCursorTrajectory(const QList<RecordedMove>& moves,
                                                            const QList<RecordedClick>& clicks,
                                                            CursorSmoothingPreset preset, bool hideWhenIdle,
                                                            double duration);

// A normalized point in pixels (origin bottom left) of the frame zoomed by zoom.
QPointF mapToFrame(double x, double y, double frameWidth, double frameHeight, const ZoomState& zoom);
