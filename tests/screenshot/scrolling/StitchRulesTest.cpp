/*
 * Checks the arithmetic behind stitching with plain numbers and no images: how tall a footer may
 * be assumed, when a late footer is accepted, and which rows of a frame are added. The footer rule
 * keeps state between calls, so its cases are sequences; the other two are checked one call at a
 * time.
 */
#include "screenshot/scrolling/StitchRules.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StitchRulesTestFile {

using namespace StitchRules;

TEST(StitchRules, FooterCandidateLeavesRoomToMatch)
{
    const ScrollingStitchConfig config;
    EXPECT_EQ(footerCandidate(config, 1000, 0, 60), 60);
    // 300 − 60 − 44 − 6 − 16 = 174 rows at most.
    EXPECT_EQ(footerCandidate(config, 300, 60, 200), 174);
    // The limit is not clamped at zero: 100 − 40 − 44 − 6 − 16 is −6, so callers must expect a
    // negative result.
    EXPECT_EQ(footerCandidate(config, 100, 40, 30), -6);
}

TEST(StitchRules, LateFooterIsCommittedOnceConfirmed)
{
    struct Step {
        int footer;
        int candidate;
        int committed;
        int streak;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Heights of 60 and 62 count as the same footer and the later one is committed, while 70
    // starts a new streak. With a candidate of only 10 the streak still grows to 2, but nothing is
    // committed until there is room.
    const std::vector<Case> cases{
        {"seen twice", {{60, 60, 0, 1}, {62, 62, 62, 0}}},
        {"a small footer resets", {{60, 60, 0, 1}, {20, 20, 0, 0}, {60, 60, 0, 1}, {58, 58, 58, 0}}},
        {"another height starts over", {{60, 60, 0, 1}, {70, 70, 0, 1}, {68, 68, 68, 0}}},
        {"no room for it", {{60, 60, 0, 1}, {60, 10, 0, 2}, {60, 60, 60, 0}}},
    };
    for (const Case& c : cases) {
        PendingFooter pending;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            EXPECT_EQ(pending.observe(step.footer, step.candidate), step.committed) << c.name << " step " << i;
            EXPECT_EQ(pending.streak, step.streak) << c.name << " step " << i;
        }
    }
}

TEST(StitchRules, StripGeometryTable)
{
    struct Case {
        const char* name;
        int frameHeight, shift, bottomBand, uncovered, remaining;
        StripGeometry expected;
    };
    // The first expected value is frameHeight − shift − uncovered, and the second is shift +
    // uncovered − bottomBand before the limit applies. With a band of 60 and 20 uncovered, that
    // gives 530 and 210, ending at row 740, just above the band.
    const std::vector<Case> cases{
        {"plain", 800, 250, 0, 0, 10000, {550, 250, false}},
        {"above a footer", 800, 250, 60, 60, 10000, {490, 250, false}},
        // 15990 rows stitched, shift 30: 10 rows fit.
        {"height limit", 1000, 30, 0, 0, 10, {970, 10, true}},
        {"footer gone", 800, 250, 0, 60, 10000, {490, 310, false}},
        {"footer not yet out of the page", 800, 250, 60, 20, 10000, {530, 210, false}},
        // The new band takes 40 of the 100 rows left.
        {"band grows at the limit", 800, 250, 60, 20, 100, {530, 60, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stripGeometry(c.frameHeight, c.shift, c.bottomBand, c.uncovered, c.remaining), c.expected) << c.name;
}

} // namespace StitchRulesTestFile
