/*
 * Checks the value types of a screenshot document without drawing: defaults, equality and hashes,
 * colours, moving and hit-testing marks, and the cleaning of export names. Marks come from the
 * shared mark helper, in coordinates where the image spans 0 to 1 and y grows downwards. Hit tests
 * take a point and a tolerance in the same units, so many expectations come in pairs set just
 * inside and just outside an edge.
 */
#include "Marks.h"
#include "screenshot/model/ExportFileName.h"
#include "framework/Hasher.h"
#include "screenshot/model/ScreenshotDocument.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ScreenshotModelTestFile {

TEST(ScreenshotModel, ANewDocumentHasTheDefaultStyleAndNothingElse)
{
    const ScreenshotDocument document;
    EXPECT_EQ(document.style.fill, ScreenshotStyle::Fill::gradient(ScreenshotStyle::GradientPreset::aurora));
    EXPECT_EQ(document.style.padding, 56);
    EXPECT_EQ(document.style.cornerRadius, 14);
    EXPECT_EQ(document.style.shadow, 0.45);
    EXPECT_EQ(document.style.backgroundBlur, 0);
    EXPECT_EQ(document.style.windowFrame, ScreenshotStyle::WindowFrame::none);
    EXPECT_EQ(document.style.aspect, ScreenshotStyle::AspectRatioPreset::automatic);
    EXPECT_TRUE(document.annotations.isEmpty());
    EXPECT_FALSE(document.cropRect.has_value());
    // Raw values are the case names, in declaration order.
    EXPECT_EQ(toString(ScreenshotStyle::allAspectRatioPresets[0]), "auto");
    EXPECT_EQ(toString(ScreenshotStyle::allGradientPresets[7]), "midnight");
    EXPECT_EQ(toString(ScreenshotAnnotation::allToolKinds[8]), "crop");
    EXPECT_EQ(redactStyleFromString(QStringLiteral("pixelate")), ScreenshotAnnotation::RedactStyle::pixelate);
    // Parsing is case-sensitive, and an unknown spelling gives an empty optional, not a default.
    EXPECT_FALSE(windowFrameFromString(QStringLiteral("Light")).has_value());
}

TEST(ScreenshotModel, EqualityAndHashingAgree)
{
    ScreenshotDocument a;
    a.annotations = {mark(ScreenshotAnnotation::ToolKind::arrow, {0.1, 0.2}, {0.3, 0.4})};
    ScreenshotDocument b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));

    b.annotations[0].id = QUuid::createUuid();
    EXPECT_NE(a, b) << "documents that differ only in an annotation's id";

    // Differences a fuzzy comparison would hide still count.
    b = a;
    // QPointF's own == is fuzzy and would call these points equal, so the coordinates have to be
    // compared exactly.
    b.annotations[0].start.setX(0.1 + 1e-15);
    EXPECT_NE(a, b);

    // −0 and 0 are equal and hash alike; a crop compares as a standardised rectangle.
    a.cropRect = QRectF(0.0, 0.5, 0.5, 0.25);
    b = a;
    b.cropRect = QRectF(-0.0, 0.5, 0.5, 0.25);
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // From (0.5, 0.75) back by 0.5 and 0.25 is the same area as (0, 0.5, 0.5, 0.25). Equal values
    // need equal hashes or a hash container would miss them, so hashing must standardise the
    // rectangle too.
    b.cropRect = QRectF(0.5, 0.75, -0.5, -0.25);
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.cropRect.reset();
    EXPECT_NE(a, b);

    Hasher h1;
    Hasher h2;
    hashRect(QRectF(1, 2, 3, 4), h1);
    hashRect(QRectF(4, 6, -3, -4), h2);
    EXPECT_EQ(h1.finalize(), h2.finalize());

    EXPECT_EQ(ScreenshotStyle::Fill::plain(), ScreenshotStyle::Fill::plain());
    EXPECT_NE(ScreenshotStyle::Fill::solid({1, 1, 1, 1}), ScreenshotStyle::Fill::solid({1, 1, 1, 0.5}));
    EXPECT_NE(qHash(ScreenshotStyle::Fill::plain()), qHash(ScreenshotStyle::Fill::gradient(ScreenshotStyle::GradientPreset::aurora)));
}

TEST(ScreenshotModel, ColoursComeFromQtColoursInSRGB)
{
    EXPECT_EQ(RGBAColor(QColor()), RGBAColor(0, 0, 0, 1));
    // Hue 0 at full saturation and value is pure red. One 16-bit step is 1 / 65535, about
    // 0.000015, well within the 1e-4 allowed below.
    const RGBAColor fromHsv(QColor::fromHsvF(0, 1, 1, 0.5f));
    // QColor keeps 16 bits a component.
    EXPECT_NEAR(fromHsv.r, 1, 1e-4);
    EXPECT_NEAR(fromHsv.g, 0, 1e-4);
    EXPECT_NEAR(fromHsv.a, 0.5, 1e-4);
}

TEST(ScreenshotModel, MovingKeepsTheShapeInsideTheUnitSquare)
{
    const auto a = mark(ScreenshotAnnotation::ToolKind::rectangle, {0.9, 0.5}, {0.95, 0.6});
    // The offset is limited once and then applied to both points, which keeps the size: the right
    // edge at 0.95 has 0.05 left, so a push of 0.2 becomes 0.05.
    const auto right = a.moved({0.2, 0});
    EXPECT_DOUBLE_EQ(right.start.x(), 0.95);
    EXPECT_DOUBLE_EQ(right.end.x(), 1.0);
    EXPECT_DOUBLE_EQ(right.start.y(), 0.5);
    const auto corner = a.moved({-2, -2});
    EXPECT_DOUBLE_EQ(corner.start.x(), 0);
    EXPECT_DOUBLE_EQ(corner.start.y(), 0);
    EXPECT_NEAR(corner.end.x(), 0.05, 1e-12);
    EXPECT_NEAR(corner.end.y(), 0.1, 1e-12);
    EXPECT_EQ(corner.id, a.id);
    // A shape wider than the square: the upper bound wins.
    const auto wide = mark(ScreenshotAnnotation::ToolKind::rectangle, {-0.2, 0.5}, {1.1, 0.6}).moved({0.3, 0});
    // Staying above 0 would need an offset of at least 0.2, staying below 1 one of at most 1 − 1.1
    // = −0.1. Taking −0.1 gives −0.2 − 0.1 = −0.3.
    EXPECT_NEAR(wide.start.x(), -0.3, 1e-12);
}

TEST(ScreenshotModel, HitTestsFollowEachKindsShape)
{
    using Kind = ScreenshotAnnotation::ToolKind;
    auto text = mark(Kind::text, {0.2, 0.5});
    text.lineWidth = 4.5; // s = 1: box height 0.048
    // Empty text is estimated as four characters: width max(0.044, 0.06) + 0.03 = 0.09, from x = 0.185.
    EXPECT_TRUE(text.hitTest({0.185, 0.5}, 0));
    EXPECT_TRUE(text.hitTest({0.2749, 0.5}, 0));
    EXPECT_FALSE(text.hitTest({0.2751, 0.5}, 0));
    EXPECT_FALSE(text.hitTest({0.2, 0.5 + 0.0241}, 0));
    text.text = QString(200, QLatin1Char('x'));
    // 200 characters at 0.011 each would be 2.2 wide, more than the whole image; the estimate
    // stops at 0.58.
    EXPECT_NEAR(estimatedTextHitBox(text).width(), 0.58, 1e-12);

    const auto step = mark(Kind::step, {0.5, 0.5});
    EXPECT_TRUE(step.hitTest({0.5 + 0.0139, 0.5}, 0.01));
    EXPECT_FALSE(step.hitTest({0.5 + 0.0141, 0.5}, 0.01));

    auto arrow = mark(Kind::arrow, {0.1, 0.5}, {0.9, 0.5});
    EXPECT_TRUE(arrow.hitTest({0.5, 0.509}, 0.01));
    EXPECT_FALSE(arrow.hitTest({0.95, 0.5}, 0.01)) << "beyond the head";
    arrow.isCurvedArrow = true;
    // The curve's middle lies 0.088 above its straight chord.
    EXPECT_FALSE(arrow.hitTest({0.5, 0.5}, 0.01));
    // The control point lies 0.22 × 0.8 = 0.176 off the chord, and a quadratic curve passes its
    // middle at half of that, 0.088. Up is minus because y grows downwards.
    EXPECT_TRUE(arrow.hitTest({0.5, 0.5 - 0.088}, 0.01));
    // With no length there is no direction to bend in, yet the mark must still be hit near its one
    // point.
    auto dot = mark(Kind::arrow, {0.3, 0.3}, {0.3, 0.3});
    dot.isCurvedArrow = true;
    EXPECT_TRUE(dot.hitTest({0.305, 0.3}, 0.01));

    // Rectangles grow by half the tolerance; the far edges are outside.
    const auto box = mark(Kind::redact, {0.6, 0.6}, {0.2, 0.2});
    EXPECT_TRUE(box.hitTest({0.1951, 0.5}, 0.01));
    EXPECT_TRUE(box.hitTest({0.6049, 0.5}, 0.01));
    EXPECT_FALSE(box.hitTest({0.6051, 0.5}, 0.01));
    EXPECT_FALSE(box.hitTest({0.1949, 0.5}, 0.01));
}

TEST(ScreenshotModel, ExportNamesAreCleanedOrFallBack)
{
    const QString fallback = QStringLiteral("Brimora-Screenshot");
    // A run of unusable characters becomes one hyphen, hyphens, dots and spaces at the ends go,
    // and a known image extension is dropped in either case. The last row shows that the ends need
    // trimming after the cut to 120 characters: the cut leaves 119 letters and a space, and the
    // space must go too.
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("  Report.PNG  "), QStringLiteral("Report")},
        {QStringLiteral("a/b"), QStringLiteral("a-b")},
        {QStringLiteral("a//b"), QStringLiteral("a-b")},
        {QStringLiteral("a/:b"), QStringLiteral("a-b")},
        {QStringLiteral("..--.."), fallback},
        {QString(), fallback},
        {QStringLiteral("photo.jpeg"), QStringLiteral("photo")},
        {QStringLiteral("x.JPG"), QStringLiteral("x")},
        {QStringLiteral("tab\there"), QStringLiteral("tab-here")},
        {QStringLiteral("/leading and trailing?"), QStringLiteral("leading and trailing")},
        {QStringLiteral("Ảnh chụp màn hình"), QStringLiteral("Ảnh chụp màn hình")},
        {QString(130, QLatin1Char('a')), QString(120, QLatin1Char('a'))},
        {QString(119, QLatin1Char('a')) + QStringLiteral(" .b"), QString(119, QLatin1Char('a'))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sanitizedExportFileName(c.in, fallback), c.out) << c.in.toStdString();
    EXPECT_EQ(sanitizedExportFileName(QString(QChar(0)) + QStringLiteral("x"), fallback), QStringLiteral("x"));
}

} // namespace ScreenshotModelTestFile
