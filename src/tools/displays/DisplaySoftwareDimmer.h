#pragma once

#include "platform/DisplayBackend.h"

#include <QSet>

#include <map>
#include <optional>

// Dims a display whose brightness cannot be set otherwise by scaling its
// CRTC's gamma ramp. Unlike a window over the screen this lets every click
// through and never shows in a capture. The ramp found before dimming is put
// back when the dimming ends.
class DisplaySoftwareDimmer {
public:
    enum class Result { undimmed, dimmed, unavailable };

    explicit DisplaySoftwareDimmer(DisplayBackend& backend);
    ~DisplaySoftwareDimmer();

    // The dimming amount for a brightness; none when the display stays undimmed.
    // (1 − brightness) × 0.78, so the darkest setting keeps 22 % of the light.
    static std::optional<double> dimmingAlpha(double brightness);

    // unavailable: the display has no gamma ramp (or is off); nothing is faked.
    Result setBrightness(double brightness, quint32 displayID);
    void removeOverlay(quint32 displayID);
    void removeOverlays(const QSet<quint32>& except);
    void removeAllOverlays();

    // The alpha in force for a display; none when it is undimmed.
    std::optional<double> alpha(quint32 displayID) const;

private:
    struct Overlay {
        GammaRamp original;
        double alpha = 0;
    };
    DisplayBackend& backend_;
    std::map<quint32, Overlay> windows_;
};
