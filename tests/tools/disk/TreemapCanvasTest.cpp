// The treemap's pointer rules and its layout cache, headless: events go
// straight to the pointer view, the window is made active or not on purpose.
#include "support/ViewServices.h"
#include "tools/disk/pages/TreemapCanvas.h"
#include "tools/disk/pages/TreemapPointerView.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace TreemapCanvasTestFile {

namespace {

DiskNode node(const QString& name, qint64 size)
{
    DiskNode n;
    n.name = name;
    n.url = QUrl::fromLocalFile(QStringLiteral("/t/") + name);
    n.size = size;
    return n;
}

// Two tiles side by side in a 200 × 100 view, beside a focused text field.
struct PointerFixture {
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    TreemapPointerView* view = new TreemapPointerView(&window);
    DiskNode a = node(QStringLiteral("a"), 10);
    DiskNode b = node(QStringLiteral("b"), 10);
    QList<std::optional<QString>> hovers;
    QStringList selections;

    PointerFixture()
    {
        window.resize(200, 140);
        view->setGeometry(0, 0, 200, 100);
        field->setGeometry(0, 110, 200, 24);
        view->configure({{0, a, QRectF(0, 0, 100, 100)}, {1, b, QRectF(100, 0, 100, 100)}}, std::nullopt,
                        [this](const std::optional<DiskNode>& n) {
                            hovers.append(n ? std::optional<QString>(n->name) : std::nullopt);
                        },
                        [this](const DiskNode& n) { selections.append(n.name); });
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        field->setFocus();
    }

    void send(QEvent::Type type, QPointF at)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, at, view->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }
    void enter(QPointF at)
    {
        QEnterEvent event(at, at, view->mapToGlobal(at));
        QCoreApplication::sendEvent(view, &event);
    }
    void leave()
    {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(view, &event);
    }
    void click(QPointF press, QPointF release)
    {
        send(QEvent::MouseButtonPress, press);
        send(QEvent::MouseButtonRelease, release);
    }
};

} // namespace

TEST(TreemapPointerView, ReportsHoverOnlyWhenTheTileUnderThePointerChanges)
{
    PointerFixture f;
    ASSERT_TRUE(f.window.isActiveWindow());
    f.enter({10, 10});
    EXPECT_EQ(f.hovers, QList<std::optional<QString>>{QStringLiteral("a")});
    EXPECT_EQ(f.view->cursor().shape(), Qt::PointingHandCursor);
    f.send(QEvent::MouseMove, {20, 20});
    f.send(QEvent::MouseMove, {99, 99});
    EXPECT_EQ(f.hovers.size(), 1);
    f.send(QEvent::MouseMove, {150, 50});
    f.send(QEvent::MouseMove, {160, 50});
    // Off every tile but still inside the view, then out of it.
    f.send(QEvent::MouseMove, {150, 100});
    f.leave();
    EXPECT_EQ(f.hovers, (QList<std::optional<QString>>{QStringLiteral("a"), QStringLiteral("b"), std::nullopt}));
    EXPECT_EQ(f.view->cursor().shape(), Qt::ArrowCursor);

    // The owner's highlight becomes the last report: the tile under the pointer is reported again.
    f.view->configure(f.view->items(), f.a.url, [&](const std::optional<DiskNode>& n) {
        f.hovers.append(n ? std::optional<QString>(n->name) : std::nullopt);
    }, {});
    f.send(QEvent::MouseMove, {10, 10});
    EXPECT_EQ(f.hovers.size(), 3);
    f.leave();
    EXPECT_EQ(f.hovers.last(), std::nullopt);
}

TEST(TreemapPointerView, AReleaseWithinSixPointsOfItsPressSelectsTheTileUnderTheRelease)
{
    PointerFixture f;
    f.click({10, 10}, {16, 10}); // exactly 6
    f.click({10, 10}, {10, 17}); // 7: a drag
    f.click({98, 50}, {102, 50}); // pressed on a, let go on b
    f.click({10, 10}, {14.3, 14.3}); // 6.08 diagonally
    f.send(QEvent::MouseButtonRelease, {30, 30}); // a release without a press is a click
    EXPECT_EQ(f.selections, (QStringList{"a", "b", "a"}));
    f.click({150, 120}, {150, 120}); // below the tiles, outside the view
    EXPECT_EQ(f.selections.size(), 3);
    // Clicking the treemap leaves the keyboard where it was.
    QTest::mouseClick(f.view, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(f.field->hasFocus());
    EXPECT_EQ(f.selections.size(), 4);
}

TEST(TreemapPointerView, HitTestsFullRectanglesAndTheLastHalfPointAtTheEdges)
{
    const DiskNode a = node(QStringLiteral("a"), 1), b = node(QStringLiteral("b"), 1), thin = node(QStringLiteral("thin"), 1);
    // b stops short of the right edge, as rounding in a layout can leave it.
    const QList<TreemapTileItem> items{{0, thin, QRectF(0, 0, 0.5, 100)}, {1, a, QRectF(0, 0, 100, 100)},
                                       {2, b, QRectF(100, 0, 99.6, 99.6)}};
    const QRectF bounds(0, 0, 200, 100);
    struct Case {
        QPointF point;
        std::optional<QString> hit;
    };
    const Case cases[] = {
        {{0, 0}, QStringLiteral("a")},     // the 0.5-wide tile is never hit
        {{199.8, 50}, QStringLiteral("b")},
        {{150, 99.9}, QStringLiteral("b")},
        {{200, 50}, std::nullopt},          // the right edge is outside the view
        {{-1, 50}, std::nullopt},
        {{100, 0}, QStringLiteral("b")},    // a left edge belongs to its tile
    };
    for (const Case& c : cases) {
        const auto hit = TreemapPointerView::itemAt(items, bounds, c.point);
        EXPECT_EQ(hit ? std::optional<QString>(hit->node.name) : std::nullopt, c.hit) << c.point.x() << "," << c.point.y();
    }
    EXPECT_FALSE(TreemapPointerView::itemAt(items, QRectF(0, 0, 0.5, 100), {0.2, 10}));
}

TEST(TreemapPointerView, ReportsNothingWhileItsWindowIsInactive)
{
    PointerFixture f;
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    ASSERT_FALSE(f.window.isActiveWindow());
    f.enter({10, 10});
    f.send(QEvent::MouseMove, {150, 10});
    f.leave();
    EXPECT_TRUE(f.hovers.isEmpty());
}

TEST(TreemapCanvas, LaysOutOnlyWhenNodesOrSizeChange)
{
    ViewServices services;
    TreemapCanvas canvas(services.theme);
    canvas.resize(300, 200);
    const QList<DiskNode> nodes{node(QStringLiteral("a"), 600), node(QStringLiteral("b"), 300), node(QStringLiteral("c"), 0),
                                node(QStringLiteral("d"), 1)};
    canvas.setNodes(nodes);
    const int before = canvas.layoutCount();
    const QList<TreemapTileItem> items = canvas.layoutCache().items;
    ASSERT_EQ(items.size(), 4);
    // Sizes 0 and 1 weigh the same: tiles of equal area.
    EXPECT_NEAR(items[2].rect.width() * items[2].rect.height(), items[3].rect.width() * items[3].rect.height(), 1e-6);
    EXPECT_EQ(canvas.pointerView()->items(), items);

    for (const DiskNode& n : nodes) {
        canvas.setHoveredURL(n.url);
        canvas.grab();
    }
    canvas.setHoveredURL(std::nullopt);
    canvas.grab();
    EXPECT_EQ(canvas.layoutCount(), before);

    QList<DiskNode> grown = nodes;
    grown[1].size += 1;
    canvas.setNodes(grown);
    EXPECT_EQ(canvas.layoutCount(), before + 1);
    EXPECT_EQ(canvas.layoutCache().key->sizes[1], 301);
    canvas.layoutItems(QSizeF(300.25, 200));
    EXPECT_EQ(canvas.layoutCount(), before + 2);
    canvas.layoutItems(QSizeF(300.25, 200));
    EXPECT_EQ(canvas.layoutCount(), before + 2);
}

TEST(TreemapCanvas, LabelsAndColoursFollowTheTile)
{
    struct Case {
        QSizeF size;
        TreemapCanvas::Label label;
    };
    const Case cases[] = {
        {{65, 33}, TreemapCanvas::Label::full},   {{64, 32}, TreemapCanvas::Label::compact},
        {{43, 19}, TreemapCanvas::Label::compact}, {{42, 40}, TreemapCanvas::Label::none},
        {{200, 18}, TreemapCanvas::Label::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TreemapCanvas::label(QRectF(QPointF(0, 0), c.size)), c.label) << c.size.width() << "x" << c.size.height();
    EXPECT_FALSE(TreemapCanvas::isDrawn(QRectF(0, 0, 0.5, 10)));
    EXPECT_TRUE(TreemapCanvas::isDrawn(QRectF(0, 0, 0.51, 10)));
    EXPECT_EQ(TreemapCanvas::paletteColor(8), TreemapCanvas::paletteColor(0));
    EXPECT_NE(TreemapCanvas::paletteColor(7), TreemapCanvas::paletteColor(0));
}

} // namespace TreemapCanvasTestFile
