// The numbers of a toast: display time, time after the pointer leaves, size and place.
#include "ui/toast/StudioToastRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioToastRulesTestFile {

using namespace StudioToastRules;

TEST(StudioToastRules, DisplayTimeIsAtLeastTwoSeconds)
{
    const struct {
        double duration;
        double delay;
    } cases[] = {{0.5, 2}, {2, 2}, {5, 5}, {4.5, 4.5}, {0, 2}, {-3, 2}, {std::nan(""), 2}, {2.01, 2.01}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(autoDismissDelay(c.duration), c.delay) << c.duration;
}

TEST(StudioToastRules, AfterThePointerLeavesTheToastStaysAtMostTwoPointTwoSeconds)
{
    const struct {
        double delay;
        double leave;
    } cases[] = {{2, 2}, {2.1, 2.1}, {2.2, 2.2}, {4.5, 2.2}, {5, 2.2}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(hoverLeaveDelay(c.delay), c.leave) << c.delay;
}

TEST(StudioToastRules, TimerMillisecondsCoverTheDelayAndStayInRange)
{
    EXPECT_EQ(timerMilliseconds(2.0), 2000);
    EXPECT_EQ(timerMilliseconds(2.2), 2200);
    EXPECT_EQ(timerMilliseconds(0.0001), 1);
    EXPECT_EQ(timerMilliseconds(-1), 0);
    EXPECT_EQ(timerMilliseconds(std::numeric_limits<double>::infinity()), std::numeric_limits<int>::max());
    EXPECT_EQ(timerMilliseconds(1e12), std::numeric_limits<int>::max());
}

TEST(StudioToastRules, PanelWidthIsClampedAndHeightHasAFloor)
{
    const struct {
        QSize fitting;
        QSize panel;
    } cases[] = {
        {{200, 50}, {336, 74}},  {{600, 50}, {436, 74}},   {{336, 74}, {336, 74}},
        {{400, 90}, {400, 90}},  {{436, 300}, {436, 300}}, {{437, 73}, {436, 74}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(panelSize(c.fitting), c.panel) << c.fitting.width() << "x" << c.fitting.height();
}

TEST(StudioToastRules, PanelSitsEighteenPixelsInFromTheTopRightOfTheVisibleArea)
{
    // No screen at all: the 1200 × 800 area at the origin.
    EXPECT_EQ(panelFrame(std::nullopt, {336, 74}), QRect(1200 - 336 - 18, 18, 336, 74));
    EXPECT_EQ(panelFrame(std::nullopt, {436, 120}), QRect(1200 - 436 - 18, 18, 436, 120));
    // A screen right of the first, below a 24 px panel.
    EXPECT_EQ(panelFrame(QRect(1920, 24, 1280, 776), {400, 80}), QRect(1920 + 1280 - 400 - 18, 24 + 18, 400, 80));
}

} // namespace StudioToastRulesTestFile
