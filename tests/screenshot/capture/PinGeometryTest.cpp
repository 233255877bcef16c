// The numbers of a pin: its first frame and cascade, its smallest size, the
// drag preview's size and which keys it takes.
#include "screenshot/capture/PinnedImageDragSource.h"
#include "screenshot/capture/PinnedScreenshotManager.h"
#include "screenshot/capture/PinnedScreenshotPanel.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PinGeometryTestFile {

namespace {

// Checks the free functions that place and size a pin and pick its keys and edges, with worked
// results and no window. In the tables, each row goes through one call, and a trace of its name or
// input tells a failing row apart. Sizes come in as image pixels and leave as points; only the
// first-frame function is also given a screen scale. The expected numbers pin down the rounding
// and the order of the limits, so changing either shows up here.
TEST(PinGeometry, FirstFrameFitsTheVisibleFrameAndCascadesSixSteps)
{
    struct Case {
        const char* name;
        // Pins placed before this one. The step is its remainder by six: 5 moves 120 points each
        // way, 6 moves none.
        int count;
        QSize pixels;
        QRect visible;
        qreal scale;
        QRect frame;
    };
    // A visible frame below a 25-point top bar: 1440 × 875 points.
    const QRect laptop(0, 25, 1440, 875);
    // The held cascade traced: 300 × 200 shrinks by 198.4 / 300 to 198 × 132, centred at 61, 44.
    // Five steps would reach 181, 164, so the edges stop it at 320 - 198 = 122 and 220 - 132 = 88.
    const QList<Case> cases{
        // 1440 × 900 points exceed 892.8 × 542.5: scaled by 542.5 / 900 to 868 × 543, centred.
        {"large image, first pin", 0, {2880, 1800}, laptop, 2, {286, 191, 868, 543}},
        {"second pin: 24 right and 24 lower", 1, {2880, 1800}, laptop, 2, {310, 215, 868, 543}},
        {"sixth pin", 5, {2880, 1800}, laptop, 2, {406, 311, 868, 543}},
        {"seventh pin is back where the first was", 6, {2880, 1800}, laptop, 2, {286, 191, 868, 543}},
        // 50 × 25 points grow by max(3.2, 4) = 4.
        {"small image grows", 0, {100, 50}, laptop, 2, {620, 413, 200, 100}},
        {"scale below 1 counts as 1", 0, {400, 300}, laptop, 0.5, {520, 313, 400, 300}},
        {"no pixels", 0, {0, 300}, laptop, 2, {540, 343, 360, 240}},
        {"empty visible frame", 0, {400, 300}, QRect(100, 100, 0, 0), 2, {-80, -20, 360, 240}},
        // The cascade never pushes the pin past the visible frame's right or bottom edge.
        {"cascade held inside", 5, {300, 200}, QRect(0, 0, 320, 220), 1, {122, 88, 198, 132}},
        {"frame wider than the screen is cut", 0, {100, 10}, QRect(0, 0, 120, 100), 1, {0, 42, 120, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pinnedPanelFrame(c.count, c.pixels.width(), c.pixels.height(), c.visible, c.scale), c.frame);
    }
}

TEST(PinGeometry, MinimumSizeKeepsTheAspectAndShrinksWithASmallFrame)
{
    struct Case {
        const char* name;
        QSize pixels;
        QRect frame;
        QSize minimum;
    };
    const QRect roomy(0, 0, 800, 800);
    // 1600 × 900 at 140 wide is 78.75 high, cut to 78, not rounded. The floor of 24 comes last:
    // 1000 × 10 fitted to 800 wide would be 8 high and becomes 24, and a 20 × 11 frame gets a
    // minimum larger than itself.
    const QList<Case> cases{
        {"landscape", {1600, 900}, roomy, {140, 78}},
        {"square", {500, 500}, roomy, {90, 90}},
        {"portrait", {900, 1600}, roomy, {50, 90}},
        {"very wide: 32 points high, then fitted to the frame", {1000, 10}, roomy, {800, 24}},
        {"frame smaller than the minimum scales it down", {1600, 900}, QRect(0, 0, 70, 40), {70, 39}},
        {"never below 24 points", {1600, 900}, QRect(0, 0, 20, 11), {24, 24}},
        {"no pixels counts as one", {0, 0}, roomy, {90, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pinnedPanelMinSize(c.pixels.width(), c.pixels.height(), c.frame), c.minimum);
    }
}

TEST(PinGeometry, DragPreviewIsAtMost56AndAtLeast20PointsASide)
{
    // The floor of 20 wins over the aspect: 100 × 20 scaled by 0.56 is 56 × 11.2, raised to 56 ×
    // 20.
    const QList<std::pair<QSize, QSize>> cases{
        {{2880, 1800}, {56, 35}},
        {{100, 20}, {56, 20}},
        {{30, 30}, {30, 30}},
        {{10, 400}, {20, 56}},
    };
    for (const auto& [pixels, preview] : cases) {
        SCOPED_TRACE(testing::Message() << pixels.width() << " x " << pixels.height());
        EXPECT_EQ(pinnedDragPreviewSize(pixels), preview);
    }
}

TEST(PinGeometry, KeysTakenByAPin)
{
    struct Case {
        Qt::KeyboardModifiers modifiers;
        int key;
        PinnedPanelShortcut action;
    };
    // The keypad flag is ignored, while an extra Shift, Alt or Meta stops the match.
    const QList<Case> cases{
        {Qt::ControlModifier, Qt::Key_C, PinnedPanelShortcut::copy},
        {Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_C, PinnedPanelShortcut::copy},
        {Qt::ControlModifier, Qt::Key_W, PinnedPanelShortcut::close},
        {Qt::NoModifier, Qt::Key_Escape, PinnedPanelShortcut::close},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_C, PinnedPanelShortcut::none},
        {Qt::ControlModifier | Qt::AltModifier, Qt::Key_C, PinnedPanelShortcut::none},
        {Qt::ControlModifier | Qt::MetaModifier, Qt::Key_W, PinnedPanelShortcut::none},
        {Qt::NoModifier, Qt::Key_C, PinnedPanelShortcut::none},
        {Qt::ShiftModifier, Qt::Key_Escape, PinnedPanelShortcut::none},
        {Qt::ControlModifier, Qt::Key_V, PinnedPanelShortcut::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.modifiers) << " + " << c.key);
        EXPECT_EQ(pinnedPanelShortcut(c.modifiers, c.key), c.action);
    }
}

TEST(PinGeometry, ResizeEdgesLieWithinTheMargin)
{
    // With a margin of 6 the right band starts at 194, so 199 is in it and 193.9 is not. A point
    // near two sides gets both edges.
    const QSizeF size(200, 100);
    EXPECT_EQ(pinnedResizeEdges({100, 50}, size, 6), Qt::Edges());
    EXPECT_EQ(pinnedResizeEdges({199, 99}, size, 6), Qt::RightEdge | Qt::BottomEdge);
    EXPECT_EQ(pinnedResizeEdges({2, 50}, size, 6), Qt::LeftEdge);
    EXPECT_EQ(pinnedResizeEdges({100, 5.9}, size, 6), Qt::TopEdge);
    EXPECT_EQ(pinnedResizeEdges({193.9, 50}, size, 6), Qt::Edges());
}

} // namespace

} // namespace PinGeometryTestFile
