#include "capture/AreaSelectionPrinters.h"
#include "tools/windows/WindowAction.h"
#include "tools/windows/WindowGeometry.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace WindowGeometryTestFile {

namespace {

using namespace WindowActions;
const QRectF screen(0, 0, 1200, 800);

QRectF frameOf(WindowAction action, const QRectF& window, std::optional<int> cycleIndex = std::nullopt,
               const QList<QRectF>& screens = {screen})
{
    const auto target = targetFrame(action, screens, cycleIndex, window);
    return target ? target->frame : QRectF();
}

} // namespace

TEST(WindowActionTarget, RepeatedPressesCycleThroughTheFractionsAndWrap)
{
    // The performer passes the next index while the presses continue.
    QRectF window(100, 100, 300, 300);
    std::optional<int> next;
    QList<double> widths;
    for (int press = 0; press < 6; ++press) {
        const auto target = targetFrame(WindowAction::leftHalf, {screen}, next, window);
        ASSERT_TRUE(target);
        EXPECT_FALSE(target->resetsCycle);
        widths.append(target->frame.width());
        window = target->frame;
        next = (target->fractionIndex + 1) % 5;
    }
    EXPECT_EQ(widths, (QList<double>{600, 800, 900, 400, 300, 600}));
}

TEST(WindowActionTarget, AFreshPressContinuesFromAnAlignedWindowsFraction)
{
    struct Case {
        WindowAction action;
        QRectF window;
        QRectF expected;
    };
    const Case cases[] = {
        // 0.49 of the width against the left edge is within 0.03 of 1/2: on to 2/3.
        {WindowAction::leftHalf, {5, 0, 588, 795}, {0, 0, 800, 800}},
        // 0.45 matches no fraction: back to 1/2.
        {WindowAction::leftHalf, {5, 0, 540, 795}, {0, 0, 600, 800}},
        // Not against the edge (10 px off): 1/2 whatever the width.
        {WindowAction::leftHalf, {10, 0, 600, 800}, {0, 0, 600, 800}},
        // Heights measure the top and bottom halves.
        {WindowAction::bottomHalf, {0, 400, 1200, 400}, {0, 800 - 800 * 2.0 / 3, 1200, 800 * 2.0 / 3}},
        // 1/4 wraps to 1/2.
        {WindowAction::rightHalf, {900, 0, 300, 800}, {600, 0, 600, 800}},
        // A corner window of 0.9 of the height is not aligned.
        {WindowAction::topLeft, {0, 0, 600, 720}, {0, 0, 600, 400}},
        {WindowAction::topLeft, {0, 0, 600, 400}, {0, 0, 800, 400}},
        {WindowAction::bottomRight, {0, 0, 100, 100}, {600, 400, 600, 400}},
        {WindowAction::bottomLeft, {0, 0, 100, 100}, {0, 400, 600, 400}},
        {WindowAction::topRight, {0, 0, 100, 100}, {600, 0, 600, 400}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameOf(c.action, c.window), c.expected) << rawValue(c.action);
    // A given index wins over alignment; an index out of range does not count.
    EXPECT_EQ(frameOf(WindowAction::leftHalf, {5, 0, 588, 795}, 3), QRectF(0, 0, 400, 800));
    EXPECT_EQ(nextFractionIndex(true, 7, 0.5), 1);
    EXPECT_EQ(nextFractionIndex(false, -1, 0.5), 0);
}

TEST(WindowActionTarget, OtherActionsClampIntoTheScreenAndResetTheCycle)
{
    struct Case {
        WindowAction action;
        QRectF window;
        std::optional<QRectF> expected;
    };
    const Case cases[] = {
        {WindowAction::maximize, {10, 10, 100, 100}, screen},
        {WindowAction::maximizeHeight, {1100, 300, 400, 100}, QRectF(800, 0, 400, 800)},
        {WindowAction::center, {0, 0, 400, 200}, QRectF(400, 300, 400, 200)},
        {WindowAction::center, {0, 0, 2000, 1000}, screen},
        {WindowAction::larger, {0, 0, 1200, 800}, screen},
        {WindowAction::larger, {100, 100, 200, 200}, QRectF(70, 70, 260, 260)},
        {WindowAction::smaller, {100, 100, 400, 300}, QRectF(130, 130, 340, 240)},
        // 340 × 199 would be lower than a quarter of the screen.
        {WindowAction::smaller, {100, 100, 400, 259}, std::nullopt},
        {WindowAction::restore, {100, 100, 400, 300}, std::nullopt},
        {WindowAction::nextDisplay, {100, 100, 400, 300}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto target = targetFrame(c.action, {screen}, std::nullopt, c.window);
        ASSERT_EQ(target.has_value(), c.expected.has_value()) << rawValue(c.action);
        if (target) {
            EXPECT_EQ(target->frame, *c.expected) << rawValue(c.action);
            EXPECT_TRUE(target->resetsCycle);
            EXPECT_EQ(target->fractionIndex, 0);
        }
    }
    EXPECT_FALSE(targetFrame(WindowAction::maximize, {}, std::nullopt, screen));
}

TEST(WindowActionTarget, ScreensByOverlapAndTheirOrder)
{
    const QList<QRectF> three{{0, 0, 1000, 800}, {1000, 0, 800, 600}, {1800, 0, 1000, 800}};
    // A window on no screen goes to the first; equal overlap keeps the earlier one.
    EXPECT_EQ(frameOf(WindowAction::maximize, {5000, 5000, 100, 100}, {}, three), three[0]);
    EXPECT_EQ(frameOf(WindowAction::maximize, {900, 0, 200, 100}, {}, three), three[0]);
    EXPECT_EQ(frameOf(WindowAction::maximize, {900, 0, 201, 100}, {}, three), three[1]);
    // Previous from the first wraps to the third; the size is cut to the target screen.
    EXPECT_EQ(frameOf(WindowAction::previousDisplay, {0, 0, 400, 300}, {}, three), QRectF(2100, 250, 400, 300));
    EXPECT_EQ(frameOf(WindowAction::nextDisplay, {0, 0, 900, 700}, {}, three), QRectF(1000, 0, 800, 600));
}

TEST(WindowActionTarget, ClampShrinksThenMovesInside)
{
    EXPECT_EQ(clampRect({-50, 700, 300, 300}, screen), QRectF(0, 500, 300, 300));
    EXPECT_EQ(clampRect({100, 100, 5000, 50}, screen), QRectF(0, 100, 1200, 50));
}

TEST(SnapAction, ZonesOfALoneScreenAndSharedEdges)
{
    const QRectF f(0, 0, 1440, 900), v(0, 25, 1440, 875);
    const QRectF left(-1280, 0, 1280, 1024), above(0, -1080, 1920, 1080);
    struct Case {
        QPointF pointer;
        QList<QRectF> others;
        std::optional<WindowAction> expected;
    };
    const Case cases[] = {
        {{5, 500}, {}, WindowAction::leftHalf},
        {{5, 130}, {}, WindowAction::topLeft},     // within 110 of the visible top (25)
        {{5, 140}, {}, WindowAction::leftHalf},
        {{5, 800}, {}, WindowAction::bottomLeft},  // within 110 of the visible bottom (900)
        {{1430, 500}, {}, WindowAction::rightHalf},
        {{1430, 895}, {}, WindowAction::bottomRight},
        // The menu-bar strip: maximise, or a top corner within 110 of the sides.
        {{700, 20}, {}, WindowAction::maximize},
        {{100, 20}, {}, WindowAction::topLeft},
        {{1400, 28}, {}, WindowAction::topRight},
        {{700, 32}, {}, std::nullopt},
        // No bottom zone.
        {{700, 899}, {}, std::nullopt},
        // An edge shared with another screen never snaps.
        {{5, 500}, {left}, std::nullopt},
        {{5, 1020}, {{-1280, 0, 1280, 500}}, WindowAction::bottomLeft},
        {{700, 5}, {above}, std::nullopt},
    };
    for (const Case& c : cases) {
        QList<QRectF> screens{f};
        screens.append(c.others);
        EXPECT_EQ(snapAction(screens, c.pointer, f, v, 14, 110), c.expected)
            << c.pointer.x() << ", " << c.pointer.y();
    }
    EXPECT_EQ(snapAction({f}, {0, 0}, QRectF(0, 0, 0, 900), v, 14, 110), std::nullopt);
}

TEST(AnchoredResize, EdgesMoveWithinTheMinimumAndTheBounds)
{
    const QRectF initial(100, 100, 600, 400);
    const QSizeF minimum(320, 200);
    const auto resized = [&](int edges, QPointF delta, std::optional<QRectF> bounds = std::nullopt) {
        return anchoredResizeFrame({edges}, bounds, initial, delta, minimum);
    };
    const int left = 1, right = 2, top = 4, bottom = 8;
    // The left edge dragged right stops at a width of 320.
    EXPECT_EQ(resized(left, {1000, 0}), QRectF(380, 100, 320, 400));
    // No edge grabbed: right and bottom move.
    EXPECT_EQ(resized(0, {50, 30}), QRectF(100, 100, 650, 430));
    // Left wins over right, top over bottom; halves round away from zero.
    EXPECT_EQ(resized(left | right | top | bottom, {-10.5, 10.5}), QRectF(90, 111, 610, 389));
    EXPECT_EQ(resized(right, {0.5, 0}), QRectF(100, 100, 601, 400));
    // Bounds stop an edge at the screen's edge, or at the window's own start when that is outside.
    EXPECT_EQ(resized(left | top, {-500, -500}, QRectF(0, 50, 1000, 800)), QRectF(0, 50, 700, 450));
    EXPECT_EQ(resized(left, {-500, 0}, QRectF(200, 0, 1000, 800)), QRectF(100, 100, 600, 400));
    EXPECT_EQ(resized(bottom, {0, 900}, QRectF(0, 0, 1000, 800)), QRectF(100, 100, 600, 700));
}

} // namespace WindowGeometryTestFile
