#pragma once

// A window (QWidget or QWindow) with this dynamic property set to true is left
// out of Brimora's own screen captures in every mode: X11 has no way to hide a
// window from captures, so each capture has to skip it itself.
namespace CaptureExclusion {
inline constexpr char neverCapturedProperty[] = "brimoraNeverCaptured";
}
