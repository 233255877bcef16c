#pragma once

#include "screenshot/scrolling/ScrollingStitchConfig.h"

// Numeric rules of the stitch engine, kept pure so each can be checked on its own.
namespace StitchRules {

// The footer band a frame may give up: what is left after the header, a
// minimum overlap, a minimum step and 16 rows of slack, at most the footer seen.
int footerCandidate(const ScrollingStitchConfig& config, int frameHeight, int header, int footer);

// A footer that shows up after strips were appended is committed only once two
// matched frames in a row agree on its height (within 4 rows).
struct PendingFooter {
    int height = 0;
    int streak = 0;

    // One matched frame with a static bottom band of `footer` rows and the
    // candidate of footerCandidate(); the band to commit, 0 while unconfirmed.
    int observe(int footer, int candidate);
};

// The rows of a matched frame that become the next strip: those that scrolled
// in (shift rows), ending above the frame's bottom band, and starting right
// under what the page already holds (the reference frame's uncovered bottom
// rows, moved up by the shift). cutShort when the height limit took rows off.
struct StripGeometry {
    int top = 0;
    int height = 0;
    bool cutShort = false;
    bool operator==(const StripGeometry&) const = default;
};
StripGeometry stripGeometry(int frameHeight, int shift, int bottomBand, int uncoveredBottom, int remaining);

} // namespace StitchRules
