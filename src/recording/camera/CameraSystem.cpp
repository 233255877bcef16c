/*
 * Turns camera error codes into recorder errors and picks the mode a camera is recorded in.
 */
#include "recording/camera/CameraSystem.h"

#include <algorithm>

namespace {

// NTSC-style 30000/1001 counts as 30 frames a second.
constexpr double kThirtyFps = 29.95;

} // namespace

RecorderError cameraRecorderError(CameraRecorderError code)
{
    // Indexed directly by the enum's value, so the order must follow CameraRecorderError; codes
    // start at 1, which leaves slot 0 as filler.
    static const char* const texts[] = {
        "",
        "No camera found.",
        "Camera writer failed.",
        "Camera preview is not active.",
    };
    return {QStringLiteral("CameraRecorder"), int(code), QString::fromUtf8(texts[int(code)])};
}

std::optional<CameraMode> chooseCameraMode(const QList<CameraMode>& modes)
{
    // Widened before multiplying, so large sizes cannot overflow int.
    auto area = [](const CameraMode& mode) { return qint64(mode.size.width()) * mode.size.height(); };
    // True when a should be taken over b.
    auto better = [&](const CameraMode& a, const CameraMode& b) {
        if (area(a) != area(b))
            return area(a) > area(b);
        if (a.maxFramesPerSecond != b.maxFramesPerSecond)
            return a.maxFramesPerSecond > b.maxFramesPerSecond;
        return a.format == CameraMode::Format::yuyv && b.format != CameraMode::Format::yuyv;
    };
    auto pick = [&](auto accepts) -> std::optional<CameraMode> {
        std::optional<CameraMode> best;
        for (const CameraMode& mode : modes) {
            // Only a strictly better mode replaces the best, so of full ties the earlier in the
            // list stays.
            if (accepts(mode) && (!best || better(mode, *best)))
                best = mode;
        }
        return best;
    };
    // 640 × 480 at 30 fps beats 1920 × 1080 at 30 fps here, the latter being over the limit. With
    // only 1280 × 720 at 10 and 1920 × 1080 at 5, nothing fits and the fallback takes the larger.
    if (auto fitting = pick([](const CameraMode& mode) {
            return mode.size.width() <= 1280 && mode.size.height() <= 720 && mode.maxFramesPerSecond >= kThirtyFps;
        }))
        return fitting;
    return pick([](const CameraMode& mode) { return !mode.size.isEmpty(); });
}
