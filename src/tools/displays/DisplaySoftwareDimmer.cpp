/*
 * Dims a display by scaling its gamma ramp, without drawing any window. windows_ holds the
 * untouched ramp and the strength for each dimmed display; an entry is made on successful dimming
 * and dropped when the ramp is put back.
 */
#include "tools/displays/DisplaySoftwareDimmer.h"

#include <cmath>

DisplaySoftwareDimmer::DisplaySoftwareDimmer(DisplayBackend& backend) : backend_(backend) {}

DisplaySoftwareDimmer::~DisplaySoftwareDimmer() = default;

std::optional<double> DisplaySoftwareDimmer::dimmingAlpha(double brightness)
{
    // NaN and negative values count as 0, the darkest level, with alpha 0.78.
    if (std::isnan(brightness) || brightness < 0)
        brightness = 0;
    if (brightness >= 0.999)
        return std::nullopt;
    // Brightness 0.5 gives alpha 0.39, so the ramp is scaled by 0.61. Above roughly 0.995 alpha
    // falls under the 0.004 cutoff and the display counts as undimmed.
    const double alpha = (1 - brightness) * 0.78;
    if (alpha <= 0.004)
        return std::nullopt;
    return alpha;
}

DisplaySoftwareDimmer::Result DisplaySoftwareDimmer::setBrightness(double brightness, quint32 displayID)
{
    const auto alpha = dimmingAlpha(brightness);
    if (!alpha) {
        removeOverlay(displayID);
        return Result::undimmed;
    }
    auto existing = windows_.find(displayID);
    GammaRamp original;
    if (existing != windows_.end()) {
        // Scaling starts from the saved ramp, because the current one is already dimmed and
        // repeated changes would compound.
        original = existing->second.original;
    } else {
        const auto found = backend_.gammaRamp(displayID);
        if (!found || found->isEmpty())
            return Result::unavailable;
        original = *found;
    }
    GammaRamp scaled = original;
    const double factor = 1 - *alpha;
    for (QVector<quint16>* channel : {&scaled.red, &scaled.green, &scaled.blue}) {
        // The factor stays below 1, so the result fits 16 bits: 65535 × 0.61 rounds to 39976.
        for (quint16& value : *channel)
            value = quint16(std::lround(value * factor));
    }
    if (!backend_.setGammaRamp(displayID, scaled)) {
        // If the display was already dimmed, this sends its original ramp and forgets it;
        // otherwise it does nothing.
        removeOverlay(displayID);
        return Result::unavailable;
    }
    windows_[displayID] = Overlay{original, *alpha};
    return Result::dimmed;
}

void DisplaySoftwareDimmer::removeOverlay(quint32 displayID)
{
    auto it = windows_.find(displayID);
    if (it == windows_.end())
        return;
    // Copied out because erasing the entry destroys it.
    const GammaRamp original = it->second.original;
    windows_.erase(it);
    backend_.setGammaRamp(displayID, original);
}

void DisplaySoftwareDimmer::removeOverlays(const QSet<quint32>& except)
{
    // The ids are gathered first, since removeOverlay erases from windows_ and would invalidate a
    // loop over it.
    std::vector<quint32> ids;
    for (const auto& [id, overlay] : windows_)
        ids.push_back(id);
    for (quint32 id : ids) {
        if (!except.contains(id))
            removeOverlay(id);
    }
}

void DisplaySoftwareDimmer::removeAllOverlays() { removeOverlays({}); }

std::optional<double> DisplaySoftwareDimmer::alpha(quint32 displayID) const
{
    auto it = windows_.find(displayID);
    return it == windows_.end() ? std::nullopt : std::optional<double>(it->second.alpha);
}
