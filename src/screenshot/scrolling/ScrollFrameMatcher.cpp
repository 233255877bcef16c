/*
 * Compares two frame signatures in two stages. The first grows a static band from the top and one
 * from the bottom, and the second searches for the vertical shift that best lines up the rows
 * between them. Both rest on the mean absolute grey difference of one row pair, computed in a
 * borrowed scratch vector, so two matchers sharing that vector must not run at the same time. The
 * shift search takes the bands as plain numbers, so the caller detects them first and may widen
 * them. Its verdict depends on the order of the checks, since an early exit decides between
 * ignoring a frame and reporting a lost overlap.
 */
#include "screenshot/scrolling/ScrollFrameMatcher.h"

#include "screenshot/scrolling/RowArithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr float maximumFloat = std::numeric_limits<float>::max();

// A row that is one flat colour in both frames and close to the first changing
// row is background, not part of a sticky band.
bool isFlatLike(const ScrollingFrameSignature& previous, const ScrollingFrameSignature& current, int row,
                float edgeMeanPrevious, float edgeMeanCurrent)
{
    const auto r = std::size_t(row);
    if (previous.rowStdDevs[r] >= 2.0f || current.rowStdDevs[r] >= 2.0f)
        return false;
    const float mean = current.rowMeans[r];
    // Testing the current mean alone is enough: the callers pass rows already under the static
    // threshold, and two row means never differ by more than the rows' mean absolute difference.
    return std::min(std::abs(mean - edgeMeanCurrent), std::abs(mean - edgeMeanPrevious)) < 2.5f;
}

} // namespace

QString ScrollMatch::toString() const
{
    switch (kind) {
    case Kind::matched:
        return QStringLiteral("matched(%1)").arg(shift);
    case Kind::unchanged:
        return QStringLiteral("unchanged");
    case Kind::noMatch:
        break;
    }
    return QStringLiteral("noMatch");
}

// With the defaults, a span of 410 gives an overlap of trunc(73.8) = 73 and a largest shift of
// 337, while a span of 200 falls back to the 44-row minimum and reaches 156. A short span can
// leave maxShift below minStep or even negative, which the caller must check.
ScrollSearchWindow scrollSearchWindow(const ScrollingStitchConfig& config, int span)
{
    ScrollSearchWindow window;
    window.minOverlap = std::max(config.minOverlapPixels, int(std::trunc(config.minOverlapFraction * span)));
    window.minStep = std::max(config.minStepPixels, 2);
    window.maxShift = span - window.minOverlap;
    return window;
}

// Both arguments are kept by reference, so the config and the scratch vector must outlive the
// matcher.
ScrollFrameMatcher::ScrollFrameMatcher(const ScrollingStitchConfig& config, std::vector<float>& scratchDiff)
    : config_(config)
    , scratch_(scratchDiff)
{
}

float ScrollFrameMatcher::rowDifference(const float* previous, const float* current, int width)
{
    // The scratch row only grows. Its old contents do not matter because each call overwrites the
    // first width values before reading them.
    if (scratch_.size() < std::size_t(width))
        scratch_.assign(std::size_t(width), 0.0f);
    return RowArithmetic::absoluteDifferenceSum(previous, current, scratch_.data(), width) / float(std::max(width, 1));
}

// Sizes are taken from the previous signature and not checked here, so the current one must have
// the same width and at least as many rows.
std::vector<float> ScrollFrameMatcher::rowDifferences(const ScrollingFrameSignature& previous,
                                                      const ScrollingFrameSignature& current)
{
    std::vector<float> differences(std::size_t(previous.height), 0.0f);
    for (int i = 0; i < previous.height; ++i)
        differences[std::size_t(i)] = rowDifference(previous.row(i), current.row(i), previous.width);
    return differences;
}

// Each band is grown while rows stay static, peeled back from its inner edge where it is mere
// background, then kept or dropped as a whole. Only after that are the two limited together.
// Signatures of different sizes give no bands.
StaticBands ScrollFrameMatcher::detectStaticBands(const ScrollingFrameSignature& previous,
                                                  const ScrollingFrameSignature& current)
{
    const int n = previous.height;
    if (n < 1 || current.height != n || current.width != previous.width)
        return {};
    const float threshold = config_.staticRowThreshold;
    const std::vector<float> d = rowDifferences(previous, current);
    // For 1000 rows the defaults allow a header of 280 and a footer of 220, both under the
    // one-third cap of 333.
    const int maxHeader = std::min(n / 3, int(std::trunc(config_.maxHeaderFraction * n)));
    const int maxFooter = std::min(n / 3, int(std::trunc(config_.maxFooterFraction * n)));

    int header = 0;
    if (maxHeader >= 1 && d[0] < threshold) {
        while (header < maxHeader && d[std::size_t(header)] < threshold)
            ++header;
    }
    // Blank page rows next to a toolbar look static although they scroll. Peeling starts at the
    // row beside the first row outside the band and stops at the first one with texture or a
    // different grey.
    if (header > 0 && header < n) {
        const float edgePrevious = previous.rowMeans[std::size_t(header)];
        const float edgeCurrent = current.rowMeans[std::size_t(header)];
        while (header > 0 && isFlatLike(previous, current, header - 1, edgePrevious, edgeCurrent))
            --header;
    }
    if (header > 0) {
        // A band needs 8 rows and some proof that it is a separate thing: two textured rows, or a
        // mean at least 8 levels away from the 16 rows beyond it. A plain bar of grey 240 over
        // content averaging 225 passes by its difference of 15.
        const bool accepted = header >= 8 && header < n
            && (texturedRowCount(current, 0, header) >= 2
                || std::abs(meanRowLuminance(current, 0, header)
                            - meanRowLuminance(current, header, std::min(header + 16, n))) >= 8.0f);
        if (!accepted)
            header = 0;
    }

    int footer = 0;
    if (maxFooter >= 1 && d[std::size_t(n - 1)] < threshold) {
        while (footer < maxFooter && d[std::size_t(n - 1 - footer)] < threshold)
            ++footer;
    }
    if (footer > 0 && footer < n) {
        // The footer counts up from the bottom: with 600 rows and a footer of 40, the band is rows
        // 560 to 599 and row 559 is the last changing one.
        const int lastChanging = n - footer - 1;
        const float edgePrevious = previous.rowMeans[std::size_t(lastChanging)];
        const float edgeCurrent = current.rowMeans[std::size_t(lastChanging)];
        while (footer > 0 && isFlatLike(previous, current, n - footer, edgePrevious, edgeCurrent))
            --footer;
    }
    if (footer > 0) {
        const bool accepted = footer >= 8 && footer < n
            && (texturedRowCount(current, n - footer, n) >= 2
                || std::abs(meanRowLuminance(current, n - footer, n)
                            - meanRowLuminance(current, std::max(n - footer - 16, 0), n - footer)) >= 8.0f);
        if (!accepted)
            footer = 0;
    }

    // Bands never take more than half the frame (64 rows of content in short frames).
    const int minContent = n < 128 ? 64 : n / 2;
    if (n - header - footer < minContent) {
        // The footer gives up the larger half and the header the rest. With 100 rows, a header of
        // 28 and a footer of 22 leave 50, so the deficit of 14 takes 7 from each and 64 rows
        // remain. If the footer is too small for its half, the header pays more.
        const int deficit = minContent - (n - header - footer);
        const int fromFooter = std::min((deficit + 1) / 2, footer);
        footer -= fromFooter;
        header = std::max(header - (deficit - fromFooter), 0);
    }
    return {header, footer};
}

// A positive shift pairs current row r with previous row r + shift, and a negative one swaps the
// roles. Over [0, 100) a shift of 10 compares current rows 0 to 89 with previous rows 10 to 99.
float ScrollFrameMatcher::meanAbsoluteDifference(const ScrollingFrameSignature& previous,
                                                 const ScrollingFrameSignature& current, int shift, int from, int to,
                                                 int samples)
{
    const int magnitude = std::abs(shift);
    const int count = (to - from) - magnitude;
    if (count <= 0)
        return maximumFloat;
    // The step is rounded down, so somewhat more rows than asked may be compared: 600 rows with 28
    // samples give a step of 21 and 29 comparisons. With fewer rows than samples, each row is
    // used.
    const int step = std::max(count / std::max(samples, 1), 1);
    float total = 0;
    int compared = 0;
    for (int k = 0; k < count; k += step) {
        const int currentRow = shift >= 0 ? from + k : from + magnitude + k;
        const int previousRow = shift >= 0 ? from + shift + k : from + k;
        total += rowDifference(previous.row(previousRow), current.row(currentRow), previous.width);
        ++compared;
    }
    return compared > 0 ? total / float(compared) : maximumFloat;
}

bool ScrollFrameMatcher::scrolledInRowsAreStale(const ScrollingFrameSignature& previous,
                                                const ScrollingFrameSignature& current, int hi, int shift)
{
    // Rows that should have scrolled in but still hold the previous frame's very
    // pixels at the same place, just above the bottom band: a grab taken halfway
    // through a repaint (a scroll drawn as a copy of the window followed by the
    // rows it uncovered). A run of one repeated row proves nothing: a blank
    // page or a tall panel scrolls without changing it.
    // The same pixels differ by nothing; two different rows of a page can come
    // within the static-row threshold of each other, but rarely this close.
    constexpr float samePixels = 0.5f;
    int stale = 0;
    int changes = 0;
    // Walks up from the last row of the band over at most shift rows and ends at the first row
    // that did change. It stops at row 1 because each row is also compared with the one above it.
    for (int row = hi - 1; row >= std::max(hi - shift, 1); --row) {
        if (rowDifference(previous.row(row), current.row(row), previous.width) >= samePixels)
            break;
        ++stale;
        changes += rowDifference(current.row(row), current.row(row - 1), current.width) >= samePixels ? 1 : 0;
    }
    // The run can't be longer than the shift, so a shift under 8 rows is never called stale.
    return stale >= 8 && changes >= 2;
}

float ScrollFrameMatcher::overlapContrast(const ScrollingFrameSignature& signature, int from, int count)
{
    // The 0 returned here lies below the contrast that findScrollShift demands, so a bad range
    // ends as no match.
    if (count < 2 || from < 0 || from + count > signature.height)
        return 0;
    const int step = count >= 48 ? count / 48 : 1;
    float largestMean = 0;
    float smallestMean = 255;
    float largestSpread = 0;
    for (int row = from; row < from + count; row += step) {
        const auto r = std::size_t(row);
        largestMean = std::max(largestMean, signature.rowMeans[r]);
        smallestMean = std::min(smallestMean, signature.rowMeans[r]);
        largestSpread = std::max(largestSpread, signature.rowStdDevs[r]);
    }
    // Flat rows can still carry a match through their differing means: means from 200 to 210 give
    // 4.5 even when each row has no spread.
    return std::max(largestSpread, 0.45f * (largestMean - smallestMean));
}

int ScrollFrameMatcher::texturedRowCount(const ScrollingFrameSignature& signature, int from, int to)
{
    int count = 0;
    for (int row = std::max(from, 0); row < std::min(to, signature.height); ++row)
        count += signature.rowStdDevs[std::size_t(row)] >= 3.0f ? 1 : 0;
    return count;
}

float ScrollFrameMatcher::meanRowLuminance(const ScrollingFrameSignature& signature, int from, int to)
{
    from = std::max(from, 0);
    to = std::min(to, signature.height);
    if (to <= from)
        return 0;
    float total = 0;
    for (int row = from; row < to; ++row)
        total += signature.rowMeans[std::size_t(row)];
    return total / float(to - from);
}

// Cheap exits come first, then the search for the best downward shift, then the tests for other
// explanations (scrolled back, moved less than a step), and only then the acceptance test.
ScrollMatch ScrollFrameMatcher::findScrollShift(const ScrollingFrameSignature& previous,
                                                const ScrollingFrameSignature& current, int header, int footer)
{
    const int n = previous.height;
    if (current.height != n || current.width != previous.width)
        return ScrollMatch::noMatch();
    const int lo = std::max(header, 0);
    const int hi = std::min(n - std::max(footer, 0), n);
    const int span = hi - lo;
    if (span < 32)
        return ScrollMatch::noMatch();

    // The score without any shift is also the yardstick further down: a shift has to fit clearly
    // better than this to count.
    const float z = meanAbsoluteDifference(previous, current, 0, lo, hi, 64);
    if (z < config_.stationaryFrameThreshold)
        return ScrollMatch::unchanged();

    const ScrollSearchWindow window = scrollSearchWindow(config_, span);
    const int minStep = window.minStep;
    const int maxShift = window.maxShift;
    // This exit also guarantees that the scan below holds at least one shift, which the median and
    // seeds.front() rely on.
    if (maxShift < minStep)
        return ScrollMatch::noMatch();

    // A sampled scan of every shift, then a denser look around the best few.
    // Every shift, not every 4th: where each row differs from its neighbours
    // (fine text, tinted lines) only the exact shift scores low, and a sparser
    // scan steps over it and settles on a shift a row or two off.
    struct Scored {
        int shift;
        float score;
    };
    std::vector<Scored> coarse;
    for (int s = minStep; s <= maxShift; ++s)
        coarse.push_back({s, meanAbsoluteDifference(previous, current, s, lo, hi, 28)});

    std::vector<float> scores;
    scores.reserve(coarse.size());
    for (const Scored& pair : coarse)
        scores.push_back(pair.score);
    std::sort(scores.begin(), scores.end());
    // The median stands for how badly an arbitrary shift fits this content.
    const float median = scores[scores.size() / 2];

    // Shifts were added in rising order, so the stable sort puts the smaller one first when scores
    // are equal.
    std::stable_sort(coarse.begin(), coarse.end(), [](const Scored& a, const Scored& b) { return a.score < b.score; });
    std::vector<int> seeds;
    for (const Scored& pair : coarse) {
        // Seeds stay at least 8 rows apart so that one dip does not use up all four: after 100,
        // shifts 99 and 101 are skipped but 130 is taken.
        const bool nearSeed = std::any_of(seeds.begin(), seeds.end(),
                                          [&](int seed) { return std::abs(pair.shift - seed) < 8; });
        if (!nearSeed)
            seeds.push_back(pair.shift);
        if (seeds.size() == 4)
            break;
    }

    int best = seeds.front();
    float bestScore = maximumFloat;
    std::vector<int> evaluated;
    for (int seed : seeds) {
        for (int s = std::max(seed - 4, minStep); s <= std::min(seed + 4, maxShift); ++s) {
            // Neighbouring windows can touch: seeds 100 and 108 both reach 104, which is scored
            // once.
            if (std::find(evaluated.begin(), evaluated.end(), s) != evaluated.end())
                continue;
            evaluated.push_back(s);
            const float score = meanAbsoluteDifference(previous, current, s, lo, hi, 128);
            if (score < bestScore) {
                best = s;
                bestScore = score;
            }
        }
    }

    // Content that moved down means the view was scrolled back up.
    const int reverseReach = std::min(span / 2, maxShift);
    if (reverseReach >= minStep) {
        float reverse = maximumFloat;
        for (int r = minStep; r <= reverseReach; ++r)
            reverse = std::min(reverse, meanAbsoluteDifference(previous, current, -r, lo, hi, 24));
        // Going back must win by a margin: against a forward score of 8, a reverse score of 6 is
        // under 6.8 and ends the search, but against 6 a score of 5.5 is not under 5.1.
        if (reverse < 6.5f && reverse < 0.85f * bestScore)
            return ScrollMatch::unchanged();
    }

    // Below the smallest step a neighbouring shift can fit well enough to pass;
    // when a shorter one fits better the view moved less than a step.
    for (int j = 1; j < minStep; ++j) {
        // Uses the same 128 samples as bestScore, so the two can be compared directly.
        const float score = meanAbsoluteDifference(previous, current, j, lo, hi, 128);
        if (score < bestScore && score <= config_.maxAcceptedMAD && score < 0.85f * z)
            return ScrollMatch::unchanged();
    }

    // An overlap with almost no contrast fits at many shifts, so a low score there says nothing.
    if (overlapContrast(current, lo, span - best) < 2.0f)
        return ScrollMatch::noMatch();

    // With z = 10 and a median of 9, a score of 5 passes (under 7.2, 8 and 5.58), while 6 fails
    // against the median. A score up to 1.4 skips the median test, since content that fits at many
    // shifts has a low median too.
    if (bestScore < 0.72f * z && bestScore <= config_.maxAcceptedMAD
        && (bestScore <= 1.4f || bestScore < 0.62f * median))
        return scrolledInRowsAreStale(previous, current, hi, best) ? ScrollMatch::noMatch() : ScrollMatch::matched(best);

    // With the default threshold of 1.4, a difference below 3.08 is a small change in place and
    // not a lost overlap.
    if (z < 2.2f * config_.stationaryFrameThreshold)
        return ScrollMatch::unchanged();

    // A scroll smaller than a step, either way: the next frames catch up.
    for (int j = 1; j < minStep; ++j) {
        // The downward shifts are tried again because the earlier loop also required them to beat
        // bestScore.
        for (const int shift : {j, -j}) {
            const float score = meanAbsoluteDifference(previous, current, shift, lo, hi, 64);
            if (score <= config_.maxAcceptedMAD && score < 0.85f * z)
                return ScrollMatch::unchanged();
        }
    }
    return ScrollMatch::noMatch();
}
