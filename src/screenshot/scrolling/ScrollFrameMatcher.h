#pragma once

#include "screenshot/scrolling/ScrollMatch.h"
#include "screenshot/scrolling/ScrollingFrameSignature.h"
#include "screenshot/scrolling/ScrollingStitchConfig.h"

#include <vector>

// Rows of sticky bands that stay put while the content scrolls under them.
struct StaticBands {
    int header = 0;
    int footer = 0;
    bool operator==(const StaticBands&) const = default;
};

// The shifts the overlap search may try over a matching band of span rows.
struct ScrollSearchWindow {
    int minOverlap = 0;
    int minStep = 0;
    int maxShift = 0;
    bool operator==(const ScrollSearchWindow&) const = default;
};
ScrollSearchWindow scrollSearchWindow(const ScrollingStitchConfig& config, int span);

// Compares two consecutive frame signatures (previous first, current second):
// sticky bands and the overlap search. Pure computation; the only state is the
// engine's scratch row, which it borrows for the length of each call.
class ScrollFrameMatcher {
public:
    ScrollFrameMatcher(const ScrollingStitchConfig& config, std::vector<float>& scratchDiff);

    // Both signatures of equal size.
    StaticBands detectStaticBands(const ScrollingFrameSignature& previous, const ScrollingFrameSignature& current);
    ScrollMatch findScrollShift(const ScrollingFrameSignature& previous, const ScrollingFrameSignature& current,
                                int header, int footer);

    // Mean over about `samples` sampled rows of [from, to) of the per-row mean
    // absolute difference at the given shift; the largest finite float when no row overlaps.
    float meanAbsoluteDifference(const ScrollingFrameSignature& previous, const ScrollingFrameSignature& current,
                                 int shift, int from, int to, int samples);
    // Per-row mean absolute difference at shift 0, one value per row.
    std::vector<float> rowDifferences(const ScrollingFrameSignature& previous, const ScrollingFrameSignature& current);

    // How sure a match over count rows from `from` can be: the largest row spread
    // or 0.45 × the range of row means, whichever is larger; 0 for an empty or outside range.
    static float overlapContrast(const ScrollingFrameSignature& signature, int from, int count);
    // Rows of [from, to) whose spread is at least 3 grey levels.
    static int texturedRowCount(const ScrollingFrameSignature& signature, int from, int to);
    // Mean of the row means over [from, to); 0 for an empty range.
    static float meanRowLuminance(const ScrollingFrameSignature& signature, int from, int to);

private:
    float rowDifference(const float* previous, const float* current, int width);
    // Whether the rows a shift brings in above row hi still show the previous frame.
    bool scrolledInRowsAreStale(const ScrollingFrameSignature& previous, const ScrollingFrameSignature& current,
                                int hi, int shift);

    const ScrollingStitchConfig& config_;
    std::vector<float>& scratch_;
};
