// The window picker's rules: which windows are offered and in what order,
// which one the pointer hovers, where a window shows on a screen and where its
// card goes.
#include "platform/ScreenGrabbing.h"
#include "recording/picker/WindowPickerOverlay.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace WindowPickerStateTestFile {

using namespace WindowPickerOverlay;

namespace {

StackedWindow stacked(quint32 id, std::optional<qint32> pid, QRect frame, bool ordinary = true, bool onScreen = true)
{
    StackedWindow w;
    w.client = id;
    w.pid = pid;
    w.frame = frame;
    w.title = QStringLiteral("Window %1").arg(id);
    w.appName = QStringLiteral("App");
    w.ordinaryLayer = ordinary;
    w.onScreen = onScreen;
    return w;
}

} // namespace

TEST(WindowPickerRules, OffersOtherProcessesOrdinaryWindowsFrontmostFirst)
{
    const qint32 own = 42;
    // Bottom to top, as the window manager stacks them.
    const QList<StackedWindow> list{
        stacked(1, 7, QRect(0, 0, 80, 80)),               // exactly 80 × 80: offered
        stacked(2, 7, QRect(0, 0, 79, 300)),              // too narrow
        stacked(3, own, QRect(0, 0, 500, 500)),           // our own
        stacked(4, std::nullopt, QRect(0, 0, 500, 500)),  // no known owner
        stacked(5, 8, QRect(0, 0, 500, 500), false),      // a dock
        stacked(6, 8, QRect(0, 0, 500, 500), true, false),// minimised
        stacked(7, 9, QRect(10, 10, 300, 300)),           // topmost
    };
    const QList<PickableWindow> windows = pickableWindows(list, own);
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0].id, 7u);
    EXPECT_EQ(windows[0].zIndex, 0);
    EXPECT_EQ(windows[0].pid, 9);
    EXPECT_EQ(windows[1].id, 1u);
    EXPECT_EQ(windows[1].zIndex, 6);
    EXPECT_EQ(windows[1].frame, QRectF(0, 0, 80, 80));
}

TEST(WindowPickerRules, HoverTakesTheFrontmostWindowHoldingThePoint)
{
    State state({{1, 9, QStringLiteral("App"), QString(), QRectF(100, 100, 200, 200), 0},
                 {2, 9, QStringLiteral("App"), QString(), QRectF(0, 0, 400, 400), 1}},
                false);
    const struct {
        QPointF point;
        std::optional<quint32> hovered;
    } cases[] = {
        {{150, 150}, 1u},  // on both: the front one
        {{100, 100}, 1u},  // top-left edges count
        {{300, 150}, 2u},  // right edge of the front one does not
        {{50, 50}, 2u},
        {{400, 10}, std::nullopt},
    };
    int notices = 0;
    QObject::connect(&state, &State::hoverChanged, [&] { ++notices; });
    for (const auto& c : cases) {
        state.updateHover(c.point);
        EXPECT_EQ(state.hoveredWindowID(), c.hovered) << c.point.x() << "," << c.point.y();
    }
    EXPECT_EQ(notices, 3); // 1, then 2, then none
    state.updateHover({500, 500});
    EXPECT_EQ(notices, 3) << "no notice for an unchanged hover";
    // Without accessibility a preset changes nothing.
    state.updateHover({150, 150});
    EXPECT_FALSE(state.resizeHoveredWindow(WindowResizePreset::hd16x9));
    EXPECT_EQ(state.hoveredWindow()->frame, QRectF(100, 100, 200, 200));
}

TEST(WindowPickerRules, VisiblePartAndCardPlace)
{
    const QRectF left(0, 0, 1440, 900), right(1440, 0, 1920, 1080);
    // A window across both screens, with a 15-wide sliver on the right one.
    EXPECT_EQ(visiblePart(QRectF(1000, 100, 455, 300), left), QRectF(1000, 100, 440, 300));
    EXPECT_EQ(visiblePart(QRectF(1000, 100, 455, 300), right), std::nullopt);
    EXPECT_EQ(visiblePart(QRectF(1000, 100, 460, 300), right), QRectF(0, 100, 20, 300));
    EXPECT_EQ(visiblePart(QRectF(100, 885, 300, 100), left), std::nullopt);

    const struct {
        QRectF part;
        QSizeF screen;
        QPointF centre;
    } cards[] = {
        {QRectF(600, 300, 200, 200), QSizeF(1440, 900), QPointF(700, 400)},
        {QRectF(0, 0, 100, 100), QSizeF(1440, 900), QPointF(190, 115)},
        {QRectF(1400, 850, 40, 50), QSizeF(1440, 900), QPointF(1250, 785)},
        {QRectF(0, 0, 300, 200), QSizeF(300, 200), QPointF(190, 115)},
    };
    for (const auto& c : cards)
        EXPECT_EQ(cardCentre(c.part, c.screen), c.centre);
}

} // namespace WindowPickerStateTestFile
