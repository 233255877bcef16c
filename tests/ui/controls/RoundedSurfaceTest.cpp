// Window shapes of rounded rectangles: the quick path for large whole-pixel
// rectangles covers exactly the pixels the polygon of the shape does.
#include "ui/controls/RoundedSurface.h"

#include <QPainter>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace RoundedSurfaceTestFile {

namespace {

QRegion scanned(const QRectF& rect, double radius)
{
    return QRegion(RoundedSurface::path(rect, radius).toFillPolygon().toPolygon());
}

TEST(RoundedSurface, ShapesAreThePixelsOfTheirPolygonWhereverAndHoweverLargeTheyAre)
{
    const struct {
        QRectF rect;
        double radius;
    } cases[] = {
        {{0, 0, 56, 56}, 14},         {{6, 6, 948, 1068}, 14},   {{-20, 37, 301, 90}, 12},
        {{1283, 7, 623, 1061}, 14},   {{8, 8, 944, 1064}, 12},   {{100, 200, 57, 58}, 14},
        {{6.5, 6, 948, 1068}, 14},    {{0, 0, 40, 40}, 14},      {{10, 10, 300, 200}, 13.5},
        {{400, 300, 158, 34}, 17},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundedSurface::region(c.rect, c.radius), scanned(c.rect, c.radius))
            << "rect " << c.rect.x() << "," << c.rect.y() << " " << c.rect.width() << "x" << c.rect.height()
            << " radius " << c.radius;
    }
    // The pattern kept for a radius does not leak into another.
    EXPECT_EQ(RoundedSurface::region(QRectF(0, 0, 80, 80), 20), scanned(QRectF(0, 0, 80, 80), 20));
    EXPECT_EQ(RoundedSurface::region(QRectF(0, 0, 80, 80), 14), scanned(QRectF(0, 0, 80, 80), 14));
}

// A shadow, then the opaque shape drawn over it where the caller puts it.
QImage shadowUnderShape(const QImage& shadow, QSize size, double radius, QPoint drawnOver)
{
    QImage out(shadow.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(0, 0, shadow);
    RoundedSurface::fill(p, QRectF(drawnOver, QSizeF(size)), radius, {QColor(248, 248, 250)});
    return out;
}

TEST(RoundedSurface, TheMiddleOfAShadowUnderAnOpaqueShapeIsLeftOutWithoutChangingAPixel)
{
    const struct {
        QSize size;
        double radius, blur;
        int raisedBy; // how far above its shadow the shape is drawn
    } cases[] = {{{720, 560}, 20, 34, 14}, {{96, 64}, 16, 32, 12}, {{300, 40}, 20, 34, 30}};
    for (const auto& c : cases) {
        const int margin = RoundedSurface::shadowMargin(c.blur);
        const QPoint over(margin, margin - c.raisedBy);
        const QImage whole = RoundedSurface::shadow(c.size, c.radius, c.blur, 0.45);
        const QImage lean = RoundedSurface::shadow(c.size, c.radius, c.blur, 0.45, over);
        ASSERT_EQ(lean.size(), c.size + QSize(2 * margin, 2 * margin));
        EXPECT_EQ(shadowUnderShape(lean, c.size, c.radius, over), shadowUnderShape(whole, c.size, c.radius, over))
            << c.size.width() << "x" << c.size.height();
    }
    // Under a large shape the blur skips the middle (a small one may not be worth it).
    const int margin = RoundedSurface::shadowMargin(34);
    const QPoint over(margin, margin - 14);
    const QImage lean = RoundedSurface::shadow({720, 560}, 20, 34, 0.45, over);
    const QPoint middle = QRect(over, QSize(720, 560)).center();
    EXPECT_NE(qAlpha(RoundedSurface::shadow({720, 560}, 20, 34, 0.45).pixel(middle)), 0);
    EXPECT_EQ(lean.pixel(middle), 0u);
}

} // namespace

} // namespace RoundedSurfaceTestFile
