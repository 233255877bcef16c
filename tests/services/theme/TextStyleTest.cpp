// The text style ladder and the fonts built from it.
#include "services/theme/StudioTextStyle.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace TextStyleTestFile {

TEST(StudioTextStyles, SizesOfTheLadderForEachFontSize)
{
    const struct {
        StudioTextStyle style;
        double small, medium, large;
    } rows[] = {
        {StudioTextStyle::pageTitle, 17.5, 20, 23},    {StudioTextStyle::title, 15, 17, 19.5},
        {StudioTextStyle::sectionTitle, 13.5, 15.5, 17.5}, {StudioTextStyle::metricValue, 13.5, 15.5, 17.5},
        {StudioTextStyle::cardTitle, 12.5, 14, 16},    {StudioTextStyle::rowTitle, 12, 13.5, 15.5},
        {StudioTextStyle::body, 11.5, 13, 15},         {StudioTextStyle::subtitle, 10.5, 12, 13.5},
        {StudioTextStyle::mono, 10.5, 12, 13.5},       {StudioTextStyle::caption, 10, 11.5, 13},
        {StudioTextStyle::micro, 9, 10.5, 12},
    };
    EXPECT_EQ(allStudioTextStyles().size(), int(std::size(rows)));
    for (const auto& row : rows) {
        const double base = baseSize(row.style);
        EXPECT_DOUBLE_EQ(studioFontSize(base, 0.88), row.small) << base;
        EXPECT_DOUBLE_EQ(studioFontSize(base, 1.0), row.medium) << base;
        EXPECT_DOUBLE_EQ(studioFontSize(base, 1.14), row.large) << base;
    }
}

TEST(StudioTextStyles, HalfStepsNeverBelowEightAndAHalf)
{
    EXPECT_DOUBLE_EQ(studioFontSize(10.5, 0.5), 8.5);
    EXPECT_DOUBLE_EQ(studioFontSize(1, 1), 8.5);
    // 2 × 0.88 × 13.5 = 23.76 → 24 half points; 2 × 10.25 = 20.5 rounds away from zero to 21.
    EXPECT_DOUBLE_EQ(studioFontSize(13.5, 0.88), 12.0);
    EXPECT_DOUBLE_EQ(studioFontSize(10.25, 1.0), 10.5);
}

TEST(StudioTextStyles, FontsCarryPixelSizeWeightAndDesign)
{
    const QFont body = studioFont(StudioTextStyle::body, 1.14);
    EXPECT_DOUBLE_EQ(body.pointSizeF() * 96.0 / 72.0, 15.0);
    EXPECT_EQ(body.weight(), QFont::Normal);
    EXPECT_EQ(studioFont(StudioTextStyle::pageTitle, 1).weight(), QFont::Bold);
    EXPECT_EQ(studioFont(StudioTextStyle::micro, 1).weight(), QFont::DemiBold);
    EXPECT_EQ(studioFont(StudioTextStyle::caption, 1, QFont::Light).weight(), QFont::Light);

    // mono is monospaced by default, proportional when the standard design is asked for.
    EXPECT_TRUE(QFontInfo(studioFont(StudioTextStyle::mono, 1)).fixedPitch());
    EXPECT_FALSE(QFontInfo(studioFont(StudioTextStyle::mono, 1, {}, StudioFontDesign::standard)).fixedPitch());
    EXPECT_FALSE(QFontInfo(studioFont(StudioTextStyle::body, 1)).fixedPitch());
    EXPECT_TRUE(QFontInfo(studioCustomFont(30, QFont::Bold, StudioFontDesign::monospaced, false, 1)).fixedPitch());

    // Numbers in metric values do not jitter: every digit is as wide as the others.
    const QFontMetricsF metrics(studioFont(StudioTextStyle::metricValue, 1, {}, StudioFontDesign::standard, true));
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("1")), metrics.horizontalAdvance(QStringLiteral("8")));
}

TEST(StudioTextStyles, BaseFontFollowsTheScale)
{
    EXPECT_DOUBLE_EQ(studioBaseFont(0.88).pointSizeF() * 96.0 / 72.0, 11.5);
    EXPECT_DOUBLE_EQ(studioBaseFont(1.0).pointSizeF() * 96.0 / 72.0, 13.0);
    EXPECT_DOUBLE_EQ(studioBaseFont(1.14).pointSizeF() * 96.0 / 72.0, 15.0);
}

} // namespace TextStyleTestFile
