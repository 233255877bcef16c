#pragma once

#include "video/engine/RecordingAnalysis.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QSizeF>

#include <optional>

class QPainter;

// The timeline's rules in numbers: its time axis, the ruler, the trim range and
// the waveform bars. Everything is in the track area's points, x = 0 at its left.
namespace TimelineDrawing {

// The shortest trim range the handles leave, unless 0 or the end cuts it.
inline constexpr double minTrimLength = 0.3;

// The time axis never gets shorter than half a second, so positions stay finite.
double axisLength(double totalDuration);

// Time at x on a track w wide, clamped to the recording.
double timeAt(double x, double trackWidth, double totalDuration);

// A tick at every step from 0, each labelled with its time where the label has
// room before the track's end, and one unlabelled tick at the end.
struct RulerTick {
    double x = 0;
    std::optional<double> labelSeconds;
};
inline constexpr double minRulerLabelRoom = 36;
// Between 4 and 10 intervals, one per 80 points: the most the ruler shows.
int rulerIntervalCount(double width);
// The round step (1, 2, 5, 10, 15, 30 s, 1, 2, 5, 10, 15, 30 min, 1 h …) that
// gives at most rulerIntervalCount(width) intervals over the recording.
double rulerStep(double width, double totalDuration);
QList<RulerTick> rulerTicks(double width, double totalDuration);

// The trim range shown while a handle is dragged by delta seconds, and what its
// release writes: the start stays within [0, end − 0.3], the end within
// [start + 0.3, T], each floored or capped by 0 and T first.
double trimStartAfter(double trimStart, double trimEnd, double delta);
double trimEndAfter(double trimStart, double trimEnd, double delta, double totalDuration);

// A waveform sample as drawn: at least 0.04 (also for anything not finite), at most 1.
float waveformLevel(float sample);

enum class WaveformPlacement {
    centred, // system sound: around the middle line, 0.78 of the height at full level
    above,   // microphone: standing on the middle line, 0.44 of the height at full level
};
// All bars of one waveform on a canvas of size, as one path; empty for no samples
// or a canvas of 4 points or less either way. Bars are at least 2 points high.
QPainterPath waveformPath(const AudioWaveform& samples, QSizeF size, WaveformPlacement placement);

// Both waveforms, each path filled once: system sound in purple at 0.75, the
// microphone in cyan at 0.55.
void paintWaveforms(QPainter& painter, QSizeF size, const AudioWaveform& system, const AudioWaveform& mic,
                    const QColor& purple, const QColor& cyan);

} // namespace TimelineDrawing
