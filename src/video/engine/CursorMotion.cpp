/*
 * Computes the eased zoom at a given time and the pointer path that goes with it, from recorded
 * moves and clicks. solveCursorTrajectory walks the recording once at a fixed rate: it reads the
 * raw position, pulls a damped spring towards it and tracks idle time for the opacity. The result
 * is read back through sample. zoomState takes a followed focus from that path or from the
 * averaged raw moves, and mapToFrame applies a zoom to a point. Nothing is kept between calls
 * except the cursor index, which the caller holds.
 */
#include "video/engine/CursorMotion.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double easeIn = 0.4;
constexpr double easeOut = 0.5;
constexpr double sampleRate = 120;
constexpr double shortestSolved = 0.05;
constexpr double moveThreshold = 0.0018;
constexpr double clickWindow = 0.0125;
constexpr int substeps = 8;
// Equals 1 / (sampleRate * substeps), so eight substeps advance the spring by exactly one sample;
// the three values must change together.
constexpr double substep = 1.0 / 960;
constexpr double restBeforeFade = 2.4;
constexpr double fadeLength = 0.35;
// Added once per sample, so a fully hidden cursor is opaque again after 15 samples, about 0.125 s.
constexpr float opacityStep = 0.0694445f;

struct Spring {
    double stiffness;
    double damping;
    double mass;
};

// Each spring is damped a little below critical: smooth has 70 against 2 * sqrt(470 * 3), about
// 75.1. For none, the mass of 1 keeps the divisions defined, although the solver then copies the
// goal and takes no spring step.
Spring springOf(CursorSmoothingPreset preset)
{
    switch (preset) {
    case CursorSmoothingPreset::smooth: return {470, 70, 3};
    case CursorSmoothingPreset::medium: return {340, 60, 3};
    case CursorSmoothingPreset::rapid: return {530, 40, 1};
    case CursorSmoothingPreset::none: break;
    }
    return {0, 0, 1};
}

QPointF interpolate(const RecordedMove& a, const RecordedMove& b, double time)
{
    // The floor on the time gap avoids a division by zero when two moves share a timestamp.
    const double f = std::clamp((time - a.time) / std::max(b.time - a.time, 0.0001), 0.0, 1.0);
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

// One axis of the spring for one substep; stops on the target rather than overshoot.
void springStep(double& p, double& v, double g, const Spring& spring, double omega, double boostedDamping)
{
    if (std::abs(p - g) < 0.000001 && std::abs(v) < 0.000001) {
        p = g;
        v = 0;
        return;
    }
    const double d = g - p;
    // The stronger damping applies only while the point heads for the target faster than omega
    // times the distance left, a speed that threatens to carry it past.
    const double damping = (v * d > 0 && std::abs(v) > omega * std::abs(d)) ? boostedDamping : spring.damping;
    const double a = -(spring.stiffness / spring.mass) * (p - g) - v * (damping / spring.mass);
    // The velocity is updated first and the new value moves the position, which is more stable
    // than stepping with the old velocity.
    v += a * substep;
    const double next = p + v * substep;
    // A negative product means the old and new positions lie on opposite sides of the target.
    if ((p - g) * (next - g) < 0) {
        p = g;
        v = 0;
    } else {
        p = next;
    }
}

}

// Rises from 0 to 1 with zero slope at both ends, so a zoom starts and stops without a jerk. r
// must already lie within 0 to 1.
double smootherstep(double r)
{
    return r * r * r * (r * (6 * r - 15) + 10);
}

ZoomState zoomState(const QList<ZoomSegment>& segments, const QList<RecordedMove>* moves,
                    const SolvedCursorTrajectory* trajectory, double time)
{
    const ZoomSegment* best = nullptr;
    double bestScale = 1;
    for (const ZoomSegment& segment : segments) {
        if (!(segment.start <= time && time <= segment.end))
            continue;
        // For a segment from 2 s to 5 s with scale 2, time 2.2 gives rIn 0.5 and rOut 5.6, so r is
        // 0.5 and the scale 1.5. Because the smaller ramp wins, a segment shorter than 0.9 s never
        // reaches its full scale.
        const double rIn = std::clamp((time - segment.start) / easeIn, 0.0, 1.0);
        const double rOut = (segment.end - time) / easeOut;
        const double r = std::clamp(std::min(rIn, rOut), 0.0, 1.0);
        const double s = (std::max(segment.scale, 1.0) - 1) * smootherstep(r) + 1;
        if (s > bestScale) {
            best = &segment;
            bestScale = s;
        }
    }
    if (!best)
        return {};
    ZoomState state{bestScale, best->focusX, best->focusY};
    if (best->followPointer) {
        if (trajectory) {
            const SolvedCursorSample sample = trajectory->sample(time);
            state.focusX = sample.x;
            state.focusY = sample.y;
        } else if (moves) {
            if (const std::optional<QPointF> point = smoothedPointerPosition(*moves, time)) {
                state.focusX = point->x();
                state.focusY = point->y();
            }
        }
    }
    return state;
}

QPointF pointerPosition(const QList<RecordedMove>& moves, double time)
{
    const qsizetype n = moves.size();
    if (time <= moves.first().time)
        return {moves.first().x, moves.first().y};
    if (time >= moves.last().time)
        return {moves.last().x, moves.last().y};
    qsizetype lo = 0;
    qsizetype hi = n - 1;
    // Holds moves[lo].time <= time < moves[hi].time throughout; the two early returns above make
    // it true at the start.
    while (lo + 1 < hi) {
        const qsizetype mid = (lo + hi) / 2;
        if (time >= moves[mid].time)
            lo = mid;
        else
            hi = mid;
    }
    return interpolate(moves[lo], moves[hi], time);
}

QPointF pointerPosition(const QList<RecordedMove>& moves, double time, qsizetype& cursor)
{
    const qsizetype n = moves.size();
    if (time <= moves.first().time)
        return {moves.first().x, moves.first().y};
    if (time >= moves.last().time)
        return {moves.last().x, moves.last().y};
    // Resuming from the last index makes a whole forward pass linear in the number of moves. The
    // index never steps back, so an earlier time would be read from the wrong pair.
    while (cursor + 1 < n && moves[cursor + 1].time <= time)
        ++cursor;
    return interpolate(moves[cursor], moves[std::min(cursor + 1, n - 1)], time);
}

std::optional<QPointF> smoothedPointerPosition(const QList<RecordedMove>& moves, double time)
{
    if (moves.isEmpty())
        return std::nullopt;
    static constexpr std::array<double, 7> offsets = {-1, -2.0 / 3, -1.0 / 3, 0, 1.0 / 3, 2.0 / 3, 1};
    double sumX = 0;
    double sumY = 0;
    double sumWeight = 0;
    for (double k : offsets) {
        // The weights fall from 1 at the centre to 0.15 at the edges and add up to 3.6. Near
        // either end of the recording the outer readings clamp to the first or last move.
        const double weight = std::max(1 - 0.85 * std::abs(k), 0.15);
        const QPointF point = pointerPosition(moves, time + 0.16 * k);
        sumX += point.x() * weight;
        sumY += point.y() * weight;
        sumWeight += weight;
    }
    return QPointF(sumX / sumWeight, sumY / sumWeight);
}

std::optional<SolvedCursorTrajectory> solveCursorTrajectory(const QList<RecordedMove>& moves,
                                                            const QList<RecordedClick>& clicks,
                                                            CursorSmoothingPreset preset, bool hideWhenIdle,
                                                            double duration)
{
    // The negated comparison also refuses a NaN duration.
    if (moves.isEmpty() || !(duration > shortestSolved))
        return std::nullopt;
    QList<RecordedMove> sortedMoves = moves;
    // pointerPosition needs ascending times; the stable sort keeps moves with equal times in
    // recorded order.
    std::stable_sort(sortedMoves.begin(), sortedMoves.end(),
                     [](const RecordedMove& a, const RecordedMove& b) { return a.time < b.time; });
    QList<RecordedClick> sortedClicks = clicks;
    std::stable_sort(sortedClicks.begin(), sortedClicks.end(),
                     [](const RecordedClick& a, const RecordedClick& b) { return a.time < b.time; });

    // The extra sample covers the end point: 1 s gives 121 samples, from 0 to 120.
    const qsizetype count = std::max<qsizetype>(qsizetype(std::ceil(duration * sampleRate)) + 1, 2);
    const Spring spring = springOf(preset);
    const double omega = std::sqrt(spring.stiffness / spring.mass);
    const double boostedDamping = std::max(spring.damping, 2 * std::sqrt(spring.stiffness * spring.mass));

    SolvedCursorTrajectory trajectory;
    trajectory.sampleRate = sampleRate;
    trajectory.samples.reserve(count);
    double px = 0;
    double py = 0;
    double vx = 0;
    double vy = 0;
    QPointF anchor;
    double lastActivity = 0;
    float opacity = 1;
    qsizetype clickIndex = 0;
    qsizetype moveCursor = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const double t = double(i) / sampleRate;
        const QPointF goal = pointerPosition(sortedMoves, t, moveCursor);

        // Movement is measured from the last anchor, not from the previous sample, so jitter below
        // the threshold does not count as activity while a slow drift does once it adds up.
        double moveTime = lastActivity;
        if (i == 0) {
            anchor = goal;
            moveTime = 0;
        } else if (std::hypot(goal.x() - anchor.x(), goal.y() - anchor.y()) > moveThreshold) {
            anchor = goal;
            moveTime = t;
        }

        // Drops clicks more than one sample old, so that the index points at the first one that
        // can still fall near t.
        while (clickIndex < sortedClicks.size() && sortedClicks[clickIndex].time < t - 1 / sampleRate)
            ++clickIndex;
        if (clickIndex < sortedClicks.size() && std::abs(sortedClicks[clickIndex].time - t) <= clickWindow)
            lastActivity = t;
        else
            lastActivity = moveTime;

        if (i == 0 || preset == CursorSmoothingPreset::none) {
            px = goal.x();
            py = goal.y();
        } else {
            for (int step = 0; step < substeps; ++step) {
                springStep(px, vx, goal.x(), spring, omega, boostedDamping);
                springStep(py, vy, goal.y(), spring, omega, boostedDamping);
            }
        }

        if (!hideWhenIdle) {
            opacity = 1;
        } else {
            const double idle = t - lastActivity;
            if (idle <= restBeforeFade) {
                opacity = std::min(opacity + opacityStep, 1.0f);
            } else {
                // Past 2.4 s of rest the opacity falls linearly, so 2.575 s of idling gives 0.5.
                // Taking the minimum stops the fade from brightening a cursor that was still
                // fading in.
                const double fade = 1 - (idle - restBeforeFade) / fadeLength;
                opacity = fade >= 0 ? std::min(float(fade), opacity) : 0.0f;
            }
        }
        trajectory.samples.append(SolvedCursorSample{float(px), float(py), opacity});
    }
    return trajectory;
}

SolvedCursorSample SolvedCursorTrajectory::sample(double time) const
{
    if (samples.isEmpty())
        return {0.5f, 0.5f, 1};
    const qsizetype n = samples.size();
    // Time 0.0125 at 120 samples a second gives 1.5, halfway between samples 1 and 2.
    const double f = std::clamp(time * sampleRate, 0.0, double(n - 1));
    const qsizetype i = qsizetype(std::floor(f));
    const qsizetype j = std::min(i + 1, n - 1);
    const double w = f - double(i);
    const SolvedCursorSample& a = samples[i];
    const SolvedCursorSample& b = samples[j];
    return {float(a.x + (b.x - a.x) * w), float(a.y + (b.y - a.y) * w),
            float(a.opacity + (b.opacity - a.opacity) * w)};
}

QPointF mapToFrame(double x, double y, double frameWidth, double frameHeight, const ZoomState& zoom)
{
    const QPointF point(frameWidth * x, frameHeight * (1 - y));
    const double s = zoom.scale;
    if (s <= 1.005)
        return point;
    // The left edge of the visible window, kept inside the frame. With width 1000, scale 2 and
    // focus 0.9, the edge 650 is clamped to 500, so a point at 900 lands at 800.
    const double ox = std::min(std::max(frameWidth * zoom.focusX - (frameWidth / s) / 2, 0.0), frameWidth - frameWidth / s);
    const double oy =
        std::min(std::max(frameHeight * (1 - zoom.focusY) - (frameHeight / s) / 2, 0.0), frameHeight - frameHeight / s);
    return {(point.x() - ox) * s, (point.y() - oy) * s};
}
