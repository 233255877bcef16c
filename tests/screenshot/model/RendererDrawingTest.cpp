/*
 * Renders small documents and checks the resulting pixels for redactions, spotlights, steps, text,
 * shadows and corners. Most tests start from bare(), which makes canvas and source coordinates
 * agree, and change one thing at a time, so a difference between two renders can be put down to
 * that change. The noise source makes changes visible almost everywhere and is seeded, so each run
 * sees the same bytes. drawnInFull builds a reference canvas layer by layer, which the renderer's
 * output must match byte for byte.
 */
#include "Marks.h"
#include "imaging/PixelFormats.h"
#include "screenshot/model/BackdropDrawing.h"
#include "screenshot/model/CanvasLayout.h"
#include "screenshot/model/ScreenshotRenderer.h"
#include "screenshot/model/UprightDrawing.h"
#include "screenshot/model/StudioEditorWindows.h"
#include "services/purge/MemoryPurgeCenter.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace RendererDrawingTestFile {

using namespace ScreenshotRenderer;
using Kind = ScreenshotAnnotation::ToolKind;

namespace {

// The fixed seed gives the same picture for the same size each time. In this format the fourth
// byte of a pixel is alpha; it is kept at 255 so that random colour bytes are valid premultiplied
// values.
QImage noise(QSize size, quint32 seed = 3)
{
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < size.width() * 4; ++x)
            line[x] = (x % 4 == 3) ? 255 : uchar(random.bounded(256));
    }
    return image;
}

// Canvas equal to the image: no padding, shadow or corners, so canvas pixel = source pixel.
ScreenshotDocument bare()
{
    // The first test compares a bare render with its source before relying on matching
    // coordinates.
    ScreenshotDocument document;
    document.style.fill = ScreenshotStyle::Fill::plain();
    document.style.padding = 0;
    document.style.shadow = 0;
    document.style.cornerRadius = 0;
    return document;
}

QImage rendered(const ScreenshotDocument& document, const QImage& source)
{
    // EXPECT is used because ASSERT cannot return from a function with a result. After a failed
    // render the caller gets a null image and carries on, so its own checks may fail as well.
    const auto out = render(document, source);
    EXPECT_TRUE(out.has_value());
    return out ? out->image : QImage();
}

// Pixels that differ between two renders of the same size.
QList<QPoint> changedPixels(const QImage& a, const QImage& b)
{
    // Walks the bounds of a alone, so b has to be at least as large.
    QList<QPoint> changed;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                changed.append({x, y});
    return changed;
}

// Each channel, alpha included, may be off by up to the tolerance, which leaves room for rounding
// when colours are blended.
bool near(QColor actual, QColor expected, int tolerance = 2)
{
    return std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance && std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

} // namespace

TEST(ScreenshotDrawing, BlurAndPixellateChangeOnlyTheirRoundedRectangle)
{
    const QImage source = noise({400, 300});
    const QImage plain = rendered(bare(), source);
    // QImage's comparison takes the format into account, so the source is first brought to the
    // format of the render.
    ASSERT_EQ(plain, source.convertToFormat(plain.format())) << "a bare render is the source itself";
    const QRect area(100, 75, 200, 150); // (0.25, 0.25) to (0.75, 0.75)

    for (const auto style : {ScreenshotAnnotation::RedactStyle::blur, ScreenshotAnnotation::RedactStyle::pixelate}) {
        SCOPED_TRACE(toString(style).toStdString());
        ScreenshotDocument document = bare();
        // Start is the lower-right corner and end the upper-left one, as after a drag backwards;
        // the redaction must still cover the same area.
        auto redaction = mark(Kind::redact, {0.75, 0.75}, {0.25, 0.25});
        redaction.redactStyle = style;
        document.annotations = {redaction};
        const QImage hidden = rendered(document, source);
        const QList<QPoint> changed = changedPixels(plain, hidden);
        for (const QPoint& p : changed)
            ASSERT_TRUE(area.contains(p)) << p.x() << "," << p.y() << " lies outside the redaction";
        // At least 27,001 of the 30,000 pixels have to differ. The rest is allowance for the
        // rounded corners and for pixels that happen to keep their value.
        EXPECT_GT(changed.size(), area.width() * area.height() * 9 / 10);
        // The 6-pixel corners stay as they were.
        for (const QPoint corner : {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()})
            EXPECT_EQ(hidden.pixel(corner), plain.pixel(corner));
        // The colour plays no part in either.
        document.annotations[0].color = {0, 0, 1, 1};
        EXPECT_EQ(rendered(document, source), hidden);
    }

    // Pixellation: whole cells of one colour, the grid through (150, 150) from the bottom-left corner.
    ScreenshotDocument document = bare();
    // Covers the whole picture, so the cells checked below lie well away from the redaction's own
    // corners.
    auto cells = mark(Kind::redact, {0, 0}, {1, 1});
    cells.redactStyle = ScreenshotAnnotation::RedactStyle::pixelate;
    document.annotations = {cells};
    const QImage pixels = rendered(document, noise({720, 720}));
    // Cell size 20 (720 / 36); grid lines at x = 150 + 20k and y = 570 − 20k (top-left origin).
    EXPECT_EQ(pixels.pixel(150, 550), pixels.pixel(169, 569));
    // Column 149 and row 570 are each one pixel across a grid line from the cell checked above,
    // which spans x 150 to 169 and y 550 to 569. A grid shifted by one pixel would fail here.
    EXPECT_NE(pixels.pixel(149, 550), pixels.pixel(150, 550));
    EXPECT_NE(pixels.pixel(150, 569), pixels.pixel(150, 570));
}

TEST(ScreenshotDrawing, BlockRedactionsShowTheirColourAndLieUnderOtherMarks)
{
    QImage grey(200, 200, QImage::Format_RGBA8888_Premultiplied);
    grey.fill(QColor(100, 100, 100));
    ScreenshotDocument document = bare();
    // Listed after the arrow, drawn under it anyway.
    document.annotations = {mark(Kind::arrow, {0.1, 0.5}, {0.9, 0.5}, {1, 0, 0, 1}),
                            mark(Kind::redact, {0.3, 0.3}, {0.7, 0.7}, {0, 0, 1, 0.5})};
    // With alpha 0.5 over grey 100, red and green become 50 and blue becomes 0.5 × 255 + 0.5 ×
    // 100, about 178.
    document.annotations[1].redactStyle = ScreenshotAnnotation::RedactStyle::block;
    const QImage image = rendered(document, grey);
    // The shaft runs along y = 100 and the redaction covers 60 to 140 both ways, so this pixel
    // belongs to both marks and shows which is on top.
    EXPECT_TRUE(near(image.pixelColor(100, 100), QColor(255, 0, 0))) << "the arrow's shaft";
    // Half-transparent blue over grey lets the screenshot show through.
    EXPECT_TRUE(near(image.pixelColor(80, 80), QColor(50, 50, 178)));
    EXPECT_EQ(image.pixelColor(20, 20), QColor(100, 100, 100));

    // A highlight is 36 % opaque whatever its colour's alpha.
    document.annotations = {mark(Kind::highlight, {0.1, 0.1}, {0.5, 0.5}, {1, 1, 0, 1})};
    // Over grey 100, red and green become 0.36 × 255 + 0.64 × 100, about 156, and blue is left
    // with 64.
    EXPECT_TRUE(near(rendered(document, grey).pixelColor(50, 50), QColor(156, 156, 64)));
}

TEST(ScreenshotDrawing, SpotlightsDimOnlyOutsideTheirHoles)
{
    const QImage source = noise({400, 400});
    ScreenshotDocument document = bare();
    document.style.windowFrame = ScreenshotStyle::WindowFrame::light;
    // The reference has the same window frame, so the spotlights are the only difference between
    // the two renders.
    const QImage lit = rendered(document, source);
    // The holes cover 40 to 160 and 120 to 240 of the picture in both directions, and so overlap
    // between 120 and 160.
    document.annotations = {mark(Kind::spotlight, {0.1, 0.1}, {0.4, 0.4}), mark(Kind::spotlight, {0.3, 0.3}, {0.6, 0.6})};
    const QImage dimmed = rendered(document, source);
    const int bar = 28;
    // Takes fractions of the picture and moves down past the 28-pixel title bar, which the frame
    // adds above it.
    const auto at = [&](const QImage& image, double x, double y) { return image.pixelColor(int(x * 400), bar + int(y * 400)); };
    // Dimming leaves 45 % of each channel, so a value of 200 becomes 90.
    const auto darkened = [](QColor c) { return QColor(qRound(c.red() * 0.45), qRound(c.green() * 0.45), qRound(c.blue() * 0.45)); };

    EXPECT_EQ(at(dimmed, 0.2, 0.2), at(lit, 0.2, 0.2)) << "inside the first hole";
    EXPECT_EQ(at(dimmed, 0.5, 0.5), at(lit, 0.5, 0.5)) << "inside the second hole";
    EXPECT_TRUE(near(at(dimmed, 0.8, 0.8), darkened(at(lit, 0.8, 0.8)))) << "outside both";
    // Two holes do not add up: where they overlap, the picture is dimmed just as it is outside
    // both. A change to the way the holes are combined would show here.
    EXPECT_TRUE(near(at(dimmed, 0.35, 0.35), darkened(at(lit, 0.35, 0.35)))) << "where the holes overlap";
    // Row 10 lies within the title bar, which the dimming must leave alone.
    EXPECT_EQ(dimmed.pixelColor(200, 10), lit.pixelColor(200, 10)) << "the title bar";
}

TEST(ScreenshotDrawing, StepsAreNumberedInListOrder)
{
    QImage white(400, 200, QImage::Format_RGBA8888_Premultiplied);
    white.fill(Qt::white);
    const auto first = mark(Kind::step, {0.25, 0.5}, {}, {0.1, 0.3, 0.9, 1});
    const auto second = mark(Kind::step, {0.75, 0.5}, {}, {0.1, 0.3, 0.9, 1});
    const auto arrow = mark(Kind::arrow, {0.3, 0.2}, {0.7, 0.2});
    // The second step is centred at (300, 100), so this cut-out has the badge's centre at (20, 20)
    // and leaves out the first step at (100, 100) and the arrow's line at y = 40.
    const QRect secondBadge(280, 80, 40, 40);

    ScreenshotDocument document = bare();
    document.annotations = {second};
    const QImage one = rendered(document, white).copy(secondBadge);
    document.annotations = {first, arrow, second};
    const QImage two = rendered(document, white).copy(secondBadge);
    // The arrow now comes before the step, yet the badge must equal the one drawn alone, which
    // shows that only steps are counted.
    document.annotations = {arrow, second, first};
    const QImage oneAgain = rendered(document, white).copy(secondBadge);

    EXPECT_NE(one, two) << "the second step shows 2";
    EXPECT_EQ(one, oneAgain) << "with the other step after it, it shows 1 again";
    // The badge itself is drawn: its colour between the number and the white ring (radius 13).
    EXPECT_TRUE(near(two.pixelColor(20, 9), QColor::fromRgbF(0.1f, 0.3f, 0.9f), 3));
    // Row 7 is 13 pixels above the badge's centre, on the white ring, while row 9 above is 11
    // pixels away and still in the badge's colour.
    EXPECT_TRUE(near(two.pixelColor(20, 7), Qt::white, 3));

    // Empty text shows "Note".
    auto note = mark(Kind::text, {0.1, 0.5});
    // The text is left at its default here and set on the same mark afterwards, so the two renders
    // differ in nothing else.
    document.annotations = {note};
    const QImage empty = rendered(document, white);
    document.annotations[0].text = QStringLiteral("Note");
    EXPECT_EQ(rendered(document, white), empty);
    // Without this check, two renders that both drew no text at all would pass the comparison
    // above.
    EXPECT_FALSE(changedPixels(empty, white.convertToFormat(empty.format())).isEmpty());
}

TEST(ScreenshotDrawing, TextOnABoxTakesTheContrastingColour)
{
    QImage grey(400, 200, QImage::Format_RGBA8888_Premultiplied);
    grey.fill(QColor(128, 128, 128));
    // Counts nearly black and nearly white pixels in a window that begins at the text's start
    // point, (40, 100), and reaches 20 rows above and below. Grey 128 falls in neither group, so
    // any background inside the window does not disturb the counts, nor do half-covered pixels at
    // the edges of letters.
    const auto textColours = [&](RGBAColor box) {
        ScreenshotDocument document = bare();
        auto callout = mark(Kind::text, {0.1, 0.5}, {}, box);
        callout.text = QStringLiteral("WWWW");
        callout.hasTextBackground = true;
        document.annotations = {callout};
        const QImage image = rendered(document, grey);
        int black = 0;
        int white = 0;
        for (int y = 80; y < 120; ++y)
            for (int x = 40; x < 200; ++x) {
                const QColor c = image.pixelColor(x, y);
                black += c.red() < 30 && c.green() < 30 && c.blue() < 30;
                white += c.red() > 225 && c.green() > 225 && c.blue() > 225;
            }
        return std::pair{black, white};
    };
    // The box itself is in neither count: its red of 255 is too high for black and its blue of 0
    // too low for white.
    const auto [blackOnYellow, whiteOnYellow] = textColours({1, 0.9, 0, 1});
    EXPECT_GT(blackOnYellow, 50);
    EXPECT_EQ(whiteOnYellow, 0);
    // Navy has a blue of about 77, above the limit of 30, so the dark box is not mistaken for
    // black text.
    const auto [blackOnNavy, whiteOnNavy] = textColours({0.05, 0.1, 0.3, 1});
    EXPECT_EQ(blackOnNavy, 0);
    EXPECT_GT(whiteOnNavy, 50);
}

TEST(ScreenshotDrawing, ShadowsAndCornersShapeAPlainCanvas)
{
    QImage source(200, 100, QImage::Format_RGBA8888_Premultiplied);
    source.fill(Qt::red);
    ScreenshotDocument document;
    document.style.fill = ScreenshotStyle::Fill::plain();
    document.style.shadow = 0.01;
    // Just under the image's bottom edge, where the shadow falls.
    const QPoint underImage(156, 56 + 100 + 4);
    // The default padding of 56 puts the image at y 56 to 156, so this point is 4 pixels below it.
    // On a plain fill, anything visible there comes from the shadow.
    EXPECT_EQ(rendered(document, source).pixelColor(underImage).alpha(), 0) << "0.01 is no shadow";
    document.style.shadow = 0.011;
    EXPECT_GT(rendered(document, source).pixelColor(underImage).alpha(), 0);
    document.style.shadow = 0.45;
    const QImage shadowed = rendered(document, source);
    EXPECT_GT(shadowed.pixelColor(underImage).alpha(), 40);
    EXPECT_EQ(shadowed.pixelColor(0, 0).alpha(), 0) << "a transparent margin remains";
    EXPECT_LT(shadowed.pixelColor(156, 40).alpha(), shadowed.pixelColor(156, 165).alpha()) << "cast downwards";
    // The rounded corner cuts the image: the corner pixel is shadow, not red.
    EXPECT_LT(shadowed.pixelColor(56, 56).red(), 50);
    // Well inside the image, neither the shadow nor the rounded corners may alter the colour.
    EXPECT_EQ(shadowed.pixelColor(100, 100), QColor(Qt::red));
}

// The canvas drawn layer by layer over its whole area: backdrop, shadow, the
// frame's opaque fill, the image.
QImage drawnInFull(const ScreenshotDocument& document, const QImage& source, double scale)
{
    // A style and size without a layout give a null image, which then fails the caller's size
    // check.
    const auto layout = canvasLayout(document.style, source.size(), scale);
    if (!layout)
        return {};
    const double s = layout->scale;
    QImage canvas(layout->canvasSize, QImage::Format_RGBA8888_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // Turns the y axis upwards with the origin at the bottom left. Hence the negative shadow
    // offset further down moves the shadow towards the bottom of the picture.
    painter.setTransform(QTransform(1, 0, 0, -1, 0, layout->canvasSize.height()));
    // Needs the shared context to exist already. The test calls render for the same document
    // first, and that leaves one in place.
    drawBackdrop(document.style.fill, QRectF(QPointF(0, 0), QSizeF(layout->canvasSize)),
                 document.style.backgroundBlur * s, painter, *sharedContext());
    const QPainterPath outline = roundedRectPath(layout->frameRect(), s * document.style.cornerRadius);
    // At a shadow setting of 0.45 and scale 1 the third argument is 0.45 × 32 + 4 = 18.4 and the
    // opacity 0.65 × 0.45, about 0.29.
    drawShadow(painter, outline, QPointF(0, -12 * s), s * (document.style.shadow * 32 + 4),
               QColor::fromRgbF(0, 0, 0, float(std::min(0.65 * document.style.shadow, 1.0))));
    // Transparent parts of the image show this black instead of the backdrop or the shadow, which
    // the case with a hole in the image relies on.
    painter.fillPath(outline, Qt::black);
    // Set only now, because the backdrop and the shadow reach beyond the outline and would be cut
    // off by it.
    painter.setClipPath(outline);
    drawImageUpright(painter, layout->imageRect(), filterableImage(source));
    return canvas;
}

// Draws each case twice, through render and through drawnInFull, and accepts no difference at all,
// so a shortcut in the renderer may skip only what the opaque frame hides.
TEST(ScreenshotDrawing, WhatTheFramesFillCoversIsLeftOutWithoutChangingAPixel)
{
    QImage seeThrough = noise({173, 91}, 5);
    // Clears columns 30 to 79 of rows 20 to 59, at four bytes a pixel, which leaves a fully
    // transparent hole.
    for (int y = 20; y < 60; ++y)
        std::fill_n(seeThrough.scanLine(y) + 4 * 30, 4 * 50, uchar(0));
    struct Case {
        const char* name;
        ScreenshotStyle::Fill fill;
        double padding, cornerRadius, shadow, scale;
        QImage source;
    };
    // The cases vary what decides the covered area: radius, padding, shadow and fractional scales.
    // One radius of 60 exceeds both sides of its 50 × 40 image.
    const Case cases[] = {
        {"the default style", ScreenshotStyle::Fill{}, 56, 14, 0.45, 1, noise({240, 150})},
        {"a preview's scale", ScreenshotStyle::Fill::gradient(ScreenshotStyle::GradientPreset::dusk), 56, 14, 0.45,
         0.4167, noise({960, 540})},
        {"a translucent colour, square corners", ScreenshotStyle::Fill::solid({0.2, 0.6, 0.3, 0.5}), 31, 0, 0.8, 0.73,
         noise({301, 177})},
        {"corners wider than the image", ScreenshotStyle::Fill::plain(), 20, 60, 1, 1, noise({50, 40})},
        {"wide corners, a faint shadow", ScreenshotStyle::Fill{}, 30, 40, 0.05, 1, noise({300, 200})},
        {"no padding, a hole in the image", ScreenshotStyle::Fill{}, 0, 9, 0.3, 0.9, seeThrough},
    };
    for (const Case& c : cases) {
        ScreenshotDocument document;
        document.style.fill = c.fill;
        document.style.padding = c.padding;
        document.style.cornerRadius = c.cornerRadius;
        document.style.shadow = c.shadow;
        const auto out = render(document, c.source, std::nullopt, c.scale);
        ASSERT_TRUE(out) << c.name;
        const QImage full = drawnInFull(document, c.source, c.scale);
        // The loops below use the bounds of full to read both images, so unequal sizes must stop
        // the test here.
        ASSERT_EQ(out->image.size(), full.size()) << c.name;
        // Stored values, as two premultiplied ones can read back as one colour.
        int differing = 0, worst = 0;
        QPoint first;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width() * 4; ++x) {
                const int d = std::abs(out->image.constScanLine(y)[x] - full.constScanLine(y)[x]);
                worst = std::max(worst, d);
                // The increment runs for each differing byte, but the position is kept only for
                // the first one. Dividing x by 4 turns the byte index into a pixel column.
                if (d && differing++ == 0)
                    first = {x / 4, y};
            }
        EXPECT_EQ(differing, 0) << c.name << ": the first at " << first.x() << "," << first.y() << " worst " << worst;
    }
}

TEST(ScreenshotDrawing, RendersAlikeOnAnyThread)
{
    ScreenshotDocument document;
    document.style.windowFrame = ScreenshotStyle::WindowFrame::dark;
    auto callout = mark(Kind::text, {0.2, 0.3});
    callout.text = QStringLiteral("Vùng chọn");
    callout.hasTextBackground = true;
    auto blur = mark(Kind::redact, {0.5, 0.5}, {0.9, 0.9});
    document.annotations = {callout, mark(Kind::step, {0.6, 0.2}), blur};
    const QImage source = noise({300, 200});
    const auto here = render(document, source);
    // The lambda captures the document and source by reference, so both must stay alive and
    // unchanged until waitForFinished returns.
    auto there = QtConcurrent::run([&] { return render(document, source); });
    there.waitForFinished();
    ASSERT_TRUE(here && there.result());
    // The comparison is exact, so text shaping, the step number and the redaction must come out
    // the same on the pool thread as on the test thread.
    EXPECT_EQ(here->image, there.result()->image);
}

} // namespace RendererDrawingTestFile
