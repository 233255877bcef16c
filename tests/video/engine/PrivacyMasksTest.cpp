// Privacy masks probed on generated frames: where each mask lands, what each
// kind does inside and outside its rounded rectangle, and the masks made from
// sensitive findings.
#include "video/engine/PrivacyMasks.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PrivacyMasksTestFile {

namespace {

using Kind = VideoMaskSegment::Kind;

QImage uniformFrame(QSize size, int grey)
{
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    frame.fill(qRgb(grey, grey, grey));
    return frame;
}

// Black and white squares of `cell` pixels.
QImage checkerFrame(QSize size, int cell)
{
    // The square at (0, 0) is black, and a square is white when x / cell + y / cell is odd. About
    // half the pixels are white, so strong blurring or averaging tends to 127.5, which the tests
    // below look for.
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            frame.setPixel(x, y, ((x / cell + y / cell) % 2) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return frame;
}

// Every pixel a different colour.
QImage variedFrame(QSize size)
{
    // Red follows x and green follows y, both repeating after 256 pixels. Different pixels less
    // than 256 apart in both directions therefore differ, so a shifted cut or a wrong cell size
    // shows up.
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            frame.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y * 13) % 256));
    return frame;
}

// A mask over the frame pixels `rows` (top-left origin) of a width × height frame.
VideoMaskSegment maskOver(Kind kind, const QRect& rows, QSize frame, double intensity = 0, double cornerRadius = 0)
{
    // Masks are held as fractions of the frame, measured from the top left: x 200 on a 1280-pixel
    // frame becomes 0.15625. The default intensity of 0 still has an effect, as the tests using it
    // show.
    VideoMaskSegment mask;
    mask.kind = kind;
    mask.x = double(rows.x()) / frame.width();
    mask.y = double(rows.y()) / frame.height();
    mask.width = double(rows.width()) / frame.width();
    mask.height = double(rows.height()) / frame.height();
    mask.intensity = intensity;
    mask.cornerRadius = cornerRadius;
    return mask;
}

QRect changedArea(const QImage& before, const QImage& after)
{
    // This is the bounding box of the changes, not proof that each pixel in it changed; equal
    // images give an empty rectangle. The loops run over before alone, so after must be at least
    // as large.
    QRect area;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                area |= QRect(x, y, 1, 1);
    return area;
}

TEST(PrivacyMasks, RectangleIsAtLeastEightPixelsAndStaysInTheFrame)
{
    const QSize size(1000, 500);
    const QImage frame = uniformFrame(size, 255);
    struct Case {
        const char* name;
        double x, y, width, height;
        QRect expected; // frame pixels, top-left origin
    };
    // Worked on 1000 × 500: x 0.95 with width 0.2 would span 950 to 1150, so the left edge moves
    // to 800 and the width stays 200. A height of 0 becomes 8 first, and y 495 then moves up to
    // 492 to fit.
    const Case cases[] = {
        {"width 0 at its x", 0.3, 0.2, 0, 0.1, {300, 100, 8, 50}},
        {"past the right edge moved left", 0.95, 0.2, 0.2, 0.1, {800, 100, 200, 50}},
        {"past the bottom moved up", 0.1, 0.99, 0.1, 0, {100, 492, 100, 8}},
        {"negative position at the origin", -0.5, -0.5, 0.1, 0.1, {0, 0, 100, 50}},
        {"larger than the frame", 0.2, 0.2, 2, 2, {0, 0, 1000, 500}},
    };
    for (const Case& c : cases) {
        VideoMaskSegment mask;
        mask.kind = Kind::solid;
        mask.x = c.x;
        mask.y = c.y;
        mask.width = c.width;
        mask.height = c.height;
        const QImage masked = applyPrivacyMasks({mask}, frame, size.width(), size.height());
        EXPECT_EQ(changedArea(frame, masked), c.expected) << c.name;
        // An exact match also shows that the solid fill is opaque, since the white frame would
        // tint a translucent one.
        EXPECT_EQ(masked.pixel(c.expected.center()), QColor::fromRgbF(0.08f, 0.09f, 0.12f).rgb()) << c.name;
    }

    // The frame is cut to its bottom-left width × height.
    const QImage tall = variedFrame({1000, 600});
    // Keeping the bottom 500 of 600 rows means dropping the first 100. The cut happens even when
    // the list of masks is empty.
    EXPECT_EQ(applyPrivacyMasks({}, tall, 1000, 500), tall.copy(0, 100, 1000, 500));
}

TEST(PrivacyMasks, BlurAtIntensityZeroStaysInsideItsRoundedRectangle)
{
    const QSize size(1280, 720);
    const QImage frame = checkerFrame(size, 4);
    const QRect rows(200, 150, 240, 120);
    const QImage masked = applyPrivacyMasks({maskOver(Kind::blur, rows, size, 0, 20)}, frame, 1280, 720);
    EXPECT_TRUE(rows.contains(changedArea(frame, masked)));
    // The corner pixel is about 27.6 pixels from the centre of the 20-pixel corner arc, so it lies
    // outside. bottomRight() is the last pixel within a QRect, not one past it.
    EXPECT_EQ(masked.pixel(rows.topLeft()), frame.pixel(rows.topLeft())) << "the rounded corner is left";
    EXPECT_EQ(masked.pixel(rows.bottomRight()), frame.pixel(rows.bottomRight()));
    // Sigma 4 flattens 4-pixel squares to grey; a sigma of 2 would leave stripes of ±47.
    for (int y = rows.top() + 20; y < rows.bottom() - 20; y += 3)
        for (int x = rows.left() + 20; x < rows.right() - 20; x += 3)
            ASSERT_NEAR(qGray(masked.pixel(x, y)), 127.5, 3) << x << "," << y;
}

TEST(PrivacyMasks, PixelateAtIntensityZeroFillsSixPixelCellsAroundTheCentre)
{
    const QSize size(1280, 720);
    const QImage frame = variedFrame(size);
    // Centre (130, 590): cell edges at 100, 106 … 160 and 560, 566 … 620.
    const QRect rows(100, 560, 60, 60);
    const QImage masked = applyPrivacyMasks({maskOver(Kind::pixelate, rows, size)}, frame, 1280, 720);
    EXPECT_EQ(changedArea(frame, masked), rows);
    for (int cy = rows.top(); cy < rows.bottom(); cy += 6) {
        for (int cx = rows.left(); cx < rows.right(); cx += 6) {
            // The first pixel stands for its cell. Equality inside would also hold for 12-pixel
            // cells, so the comparisons with the cells to the left and above show that cells are
            // no larger than 6. The first row and column skip them, because their neighbours lie
            // outside the mask.
            const QRgb cell = masked.pixel(cx, cy);
            for (int y = cy; y < cy + 6; ++y)
                for (int x = cx; x < cx + 6; ++x)
                    ASSERT_EQ(masked.pixel(x, y), cell) << "cell at " << cx << "," << cy;
            if (cx > rows.left()) {
                EXPECT_NE(masked.pixel(cx - 1, cy), cell);
            }
            if (cy > rows.top()) {
                EXPECT_NE(masked.pixel(cx, cy - 1), cell);
            }
        }
    }
}

TEST(PrivacyMasks, SpotlightDarkensOnlyAroundItsRectangle)
{
    const QSize size(640, 360);
    const QImage frame = uniformFrame(size, 200);
    const QRect rows(200, 100, 120, 80);
    // The expected reds are 200 × 0.8 = 160, 200 × 0.61 = 122 and 200 × 0.12 = 24, so even
    // intensity 2 leaves the surroundings faintly visible.
    for (const auto& [intensity, darkness] : {std::pair{0.0, 0.2}, std::pair{0.5, 0.39}, std::pair{2.0, 0.88}}) {
        const QImage masked = applyPrivacyMasks({maskOver(Kind::spotlight, rows, size, intensity)}, frame, 640, 360);
        for (const QPoint outside : {QPoint(0, 0), QPoint(639, 359), QPoint(rows.left() - 2, rows.center().y())}) {
            EXPECT_NEAR(qRed(masked.pixel(outside)), 200 * (1 - darkness), 1) << intensity;
            EXPECT_EQ(qAlpha(masked.pixel(outside)), 255);
        }
        EXPECT_EQ(masked.copy(rows), frame.copy(rows)) << "inside is clear at " << intensity;
    }
}

TEST(PrivacyMasks, CornerRadiusScalesWithTheFrameHeight)
{
    // Radius 8 at 720 pixels high; 16 at 1440. The pixel 3 in from the corner
    // lies inside an 8-pixel corner and outside a 16-pixel one.
    for (const auto& [height, covered] : {std::pair{720, true}, std::pair{1440, false}}) {
        const QSize size(1000, height);
        const QImage frame = uniformFrame(size, 255);
        const QRect rows(100, 100, 200, 200);
        const QImage masked = applyPrivacyMasks({maskOver(Kind::solid, rows, size, 0, 8)}, frame, 1000, height);
        // Pixel 3 has its centre at 3.5. That is 4.5 × √2 = 6.4 from the centre of an 8-pixel arc,
        // inside, but 12.5 × √2 = 17.7 from that of a 16-pixel arc, outside. Pixel 5 is 14.8 from
        // the latter, so it is covered at both heights.
        EXPECT_EQ(masked.pixel(rows.topLeft() + QPoint(3, 3)) != frame.pixel(0, 0), covered) << height;
        EXPECT_EQ(masked.pixel(rows.topLeft() + QPoint(5, 5)) != frame.pixel(0, 0), true) << height;
    }
}

TEST(PrivacyMasks, LaterMasksWorkOnTheEarlierResult)
{
    const QSize size(640, 360);
    const QImage frame = checkerFrame(size, 3);
    const QRect blurred(40, 40, 100, 60);
    const VideoMaskSegment blur = maskOver(Kind::blur, blurred, size);
    const VideoMaskSegment spotlight = maskOver(Kind::spotlight, QRect(300, 200, 100, 100), size);
    const QImage blurOnly = applyPrivacyMasks({blur}, frame, 640, 360);
    const QImage both = applyPrivacyMasks({blur, spotlight}, frame, 640, 360);
    // The blurred area lies outside the spotlight's rectangle, so it is dimmed by 0.2. Had the
    // spotlight worked on the original frame, these points would be 0 or 204 instead of a dimmed
    // grey.
    for (const QPoint at : {blurred.center(), blurred.topLeft() + QPoint(5, 5), blurred.bottomRight() - QPoint(7, 3)})
        EXPECT_NEAR(qRed(both.pixel(at)), qRed(blurOnly.pixel(at)) * 0.8, 1) << "blurred, then darkened";
    // If the blur changed nothing, the comparison above would still hold, so this makes sure there
    // was a blur to preserve.
    EXPECT_NE(blurOnly.pixel(blurred.center()), frame.pixel(blurred.center()));
}

TEST(PrivacyMasks, HandEditedIntensitiesStillHideQuickly)
{
    const QSize size(1280, 720);
    const QImage frame = checkerFrame(size, 2);
    const QRect rows(300, 200, 400, 200);
    for (const Kind kind : {Kind::blur, Kind::pixelate}) {
        for (const double intensity : {1e6, double(NAN), double(INFINITY)}) {
            const QImage masked = applyPrivacyMasks({maskOver(kind, rows, size, intensity)}, frame, 1280, 720);
            const int centre = qGray(masked.pixel(rows.center()));
            // An unmasked pixel would be 0 or 255, so a value from 107 to 147 shows that the
            // pattern was averaged away. NaN and infinity must not switch the mask off.
            EXPECT_NEAR(centre, 127, 20) << toString(kind).toStdString() << " " << intensity;
        }
    }
}

TEST(PrivacyMasks, FindingsBecomeGrownBlurMasks)
{
    using FindingKind = SensitiveFinding::Kind;
    const auto finding = [](FindingKind kind, QRectF rect) {
        return SensitiveFinding{QUuid::createUuid(), kind, QStringLiteral("x"), rect};
    };
    struct Case {
        const char* name;
        QRectF found;
        QRectF mask;
    };
    // Each side grows by 0.008, so width and height gain 0.016. At the left edge x stops at 0 but
    // the width keeps its full 0.216. The tiny finding would be 0.026 each way and is raised to
    // 0.04 by 0.028. In the corner the frame edge wins over those minimums: 1 - 0.972 leaves 0.028
    // and 1 - 0.982 leaves 0.018.
    const Case cases[] = {
        {"left edge", {0.001, 0.3, 0.2, 0.05}, {0, 0.292, 0.216, 0.066}},
        {"tiny", {0.5, 0.5, 0.01, 0.01}, {0.492, 0.492, 0.04, 0.028}},
        {"bottom-right corner", {0.98, 0.99, 0.05, 0.05}, {0.972, 0.982, 0.028, 0.018}},
    };
    for (const Case& c : cases) {
        const QList<VideoMaskSegment> masks = privacyMasks({finding(FindingKind::email, c.found)},
                                                           {FindingKind::email}, 2, 5);
        ASSERT_EQ(masks.size(), 1) << c.name;
        EXPECT_NEAR(masks[0].x, c.mask.x(), 1e-12) << c.name;
        EXPECT_NEAR(masks[0].y, c.mask.y(), 1e-12) << c.name;
        EXPECT_NEAR(masks[0].width, c.mask.width(), 1e-12) << c.name;
        EXPECT_NEAR(masks[0].height, c.mask.height(), 1e-12) << c.name;
    }

    QList<SensitiveFinding> findings;
    for (const FindingKind kind : SensitiveFinding::allKinds)
        findings.append(finding(kind, {0.1, 0.1, 0.2, 0.1}));
    const QList<VideoMaskSegment> all = privacyMasks(
        findings, std::set<FindingKind>(SensitiveFinding::allKinds.begin(), SensitiveFinding::allKinds.end()), 2, 5);
    QStringList labels;
    for (const VideoMaskSegment& mask : all)
        labels.append(mask.label);
    EXPECT_EQ(labels, QStringList({"Email", "Phone", "Card", "IP Address", "API Key", "URL", "Face"}));

    const QList<VideoMaskSegment> faces = privacyMasks(findings, {FindingKind::face, FindingKind::card}, 1.5, 4);
    ASSERT_EQ(faces.size(), 2) << "kinds outside the set give none";
    // Masks follow the order of the findings, not the order in which the kinds are written: face
    // is named first but comes second, after the card.
    const VideoMaskSegment& face = faces[1];
    EXPECT_EQ(face.kind, Kind::blur);
    EXPECT_EQ(face.label, QStringLiteral("Face"));
    EXPECT_EQ(face.intensity, 0.78);
    EXPECT_EQ(face.cornerRadius, 8);
    EXPECT_EQ(face.start, 1.5);
    EXPECT_EQ(face.end, 4);
    EXPECT_FALSE(face.id.isNull());
    EXPECT_NE(face.id, faces[0].id);
    // An empty set of kinds selects nothing; it does not stand for all kinds.
    EXPECT_TRUE(privacyMasks(findings, {}, 0, 1).isEmpty());
}

} // namespace

} // namespace PrivacyMasksTestFile
