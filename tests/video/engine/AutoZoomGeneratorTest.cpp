// Zoom segments from recorded clicks: the thresholds, the tail of the recording,
// clustering and fusing.
#include "video/engine/AutoZoomGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace AutoZoomGeneratorTestFile {

namespace {

// Feeds recorded clicks to AutoZoomGenerator::generate and checks the zoom segments that come
// back: their spans in a table of cases, then their focus and their ids. A single click opens a
// window 0.25 before it that lasts 1.4, and the other expected spans follow from clamping, joining
// or dropping such windows.
struct Span {
    double start;
    double end;
};

struct Case {
    const char* name;
    QList<RecordedClick> clicks;
    double duration;
    QList<Span> expected;
};

RecordedClick click(double time, double x = 0.5, double y = 0.5)
{
    return RecordedClick{time, x, y, 0};
}

TEST(AutoZoomGenerator, SpansFollowTheThresholds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The click at 8.5 opens at 8.25 and would end at 9.65, but a recording of 10 ends its zooms
    // at 9.2; the click at 9.5 would open at 9.25, past that limit, and gives nothing. Clicks at 2
    // and 4 make the windows 1.75 to 3.15 and 3.75 to 5.15, near enough to fuse.
    const QList<Case> cases = {
        {"no clicks", {}, 10, {}},
        {"duration at the minimum", {click(0.1)}, 0.5, {}},
        {"duration not a number", {click(0.1)}, nan, {}},
        {"short recording cut below the kept length", {click(0.1)}, 0.55, {}},
        {"no tail margin at 1.6", {click(0.1)}, 1.6, {{0, 1.4}}},
        {"single click", {click(5)}, 10, {{4.75, 6.15}}},
        {"click in the tail", {click(9.5)}, 10, {}},
        {"end cut at the limit", {click(8.5)}, 10, {{8.25, 9.2}}},
        {"close windows fuse", {click(2), click(4)}, 10, {{1.75, 5.15}}},
        {"far windows stay apart", {click(2), click(6)}, 20, {{1.75, 3.15}, {5.75, 7.15}}},
        {"chain of clicks is one cluster", {click(1), click(2.5), click(4)}, 10, {{0.75, 5.15}}},
        {"gap of exactly 1.8 joins", {click(1), click(2.8)}, 10, {{0.75, 3.95}}},
        {"out of order", {click(6), click(2)}, 20, {{1.75, 3.15}, {5.75, 7.15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<ZoomSegment> segments = AutoZoomGenerator::generate(c.clicks, c.duration, 1.8);
        // Has to stop here on a mismatch, as the loop indexes both lists by the same i.
        ASSERT_EQ(segments.size(), c.expected.size());
        for (qsizetype i = 0; i < segments.size(); ++i) {
            EXPECT_NEAR(segments[i].start, c.expected[i].start, 1e-9);
            EXPECT_NEAR(segments[i].end, c.expected[i].end, 1e-9);
            EXPECT_EQ(segments[i].scale, 1.8);
            EXPECT_TRUE(segments[i].followPointer);
            EXPECT_FALSE(segments[i].id.isNull());
        }
    }
}

TEST(AutoZoomGenerator, FocusIsTheMeanOfAllFusedClicks)
{
    // Two close clicks, and a burst of three fused with one more click.
    const QList<ZoomSegment> pair = AutoZoomGenerator::generate({click(2, 0.2, 0.1), click(4, 0.6, 0.3)}, 10, 1.8);
    ASSERT_EQ(pair.size(), 1);
    EXPECT_NEAR(pair[0].focusX, 0.4, 1e-12);
    EXPECT_NEAR(pair[0].focusY, 0.2, 1e-12);

    const QList<RecordedClick> clicks = {click(1, 0.1, 0.1), click(1.5, 0.1, 0.1), click(2, 0.1, 0.1),
                                         click(4, 0.9, 0.5)};
    const QList<ZoomSegment> fused = AutoZoomGenerator::generate(clicks, 20, 1.8);
    ASSERT_EQ(fused.size(), 1);
    // Each click counts once: (3 × 0.1 + 0.9) / 4 = 0.3, while averaging the two groups' means
    // would give 0.5.
    EXPECT_NEAR(fused[0].focusX, 0.3, 1e-12);
    EXPECT_NEAR(fused[0].focusY, 0.2, 1e-12);
}

TEST(AutoZoomGenerator, SegmentsGetTheirOwnIdsAndLeaveTheClicksAlone)
{
    // Out of order, so sorting the caller's list in place would show in the last check.
    const QList<RecordedClick> clicks = {click(12), click(2)};
    const QList<RecordedClick> before = clicks;
    const QList<ZoomSegment> segments = AutoZoomGenerator::generate(clicks, 20, 2.5);
    ASSERT_EQ(segments.size(), 2);
    EXPECT_NE(segments[0].id, segments[1].id);
    EXPECT_EQ(segments[0].scale, 2.5);
    EXPECT_EQ(clicks, before);
}

}

} // namespace AutoZoomGeneratorTestFile
