/*
 * Holds the arithmetic for footers and strips: how tall a footer may be, when a late one counts,
 * and which rows of a frame to cut for a given shift.
 */
#include "screenshot/scrolling/StitchRules.h"

#include <algorithm>
#include <cstdlib>

namespace StitchRules {

int footerCandidate(const ScrollingStitchConfig& config, int frameHeight, int header, int footer)
{
    return std::min(frameHeight - header - config.minOverlapPixels - config.minStepPixels - 16, footer);
}

int PendingFooter::observe(int footer, int candidate)
{
    if (footer < 24) {
        height = 0;
        streak = 0;
        return 0;
    }
    // height is 0 after a reset, so the first footer of 24 rows or more lands here; 60 then 63
    // rows agree, 60 then 66 start over.
    if (std::abs(footer - height) > 4) {
        height = footer;
        streak = 1;
        return 0;
    }
    ++streak;
    if (streak >= 2 && candidate >= 24) {
        streak = 0;
        return candidate;
    }
    return 0;
}

StripGeometry stripGeometry(int frameHeight, int shift, int bottomBand, int uncoveredBottom, int remaining)
{
    StripGeometry geometry;
    // With 800 rows, shift 120, a new band of 60, nothing uncovered and 100 remaining, top is 680,
    // full is 60 and height is 40, as the band takes the other 60.
    geometry.top = std::max(frameHeight - uncoveredBottom - shift, 0);
    const int full = frameHeight - bottomBand - geometry.top;
    // The page grows by the strip plus the change of its bottom band; both count against the limit.
    geometry.height = std::min(full, remaining + uncoveredBottom - bottomBand);
    geometry.cutShort = geometry.height < full;
    return geometry;
}

} // namespace StitchRules
