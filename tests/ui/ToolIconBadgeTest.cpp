// The tool badge: its measures and what it paints in the tool's colours and the user's accent.
#include "support/ViewServices.h"
#include "ui/controls/ToolIconBadge.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ToolIconBadgeTestFile {

namespace {

using BadgeFixture = ViewServices;

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// The badge alone, on its own palette, as it paints itself.
QImage paint(ToolIconBadge& badge, ColorScheme scheme, const ThemeManager& theme)
{
    QPalette palette = theme.themePalette();
    palette.setColor(QPalette::Window, scheme == ColorScheme::dark ? QColor(30, 30, 32) : QColor(236, 236, 236));
    badge.setPalette(palette);
    badge.setGraphicsEffect(nullptr);
    QImage image(badge.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    badge.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

} // namespace

TEST(ToolIconBadge, MeasuresFollowTheSize)
{
    EXPECT_DOUBLE_EQ(ToolIconBadge::cornerRadius(34), 8.16);
    EXPECT_DOUBLE_EQ(ToolIconBadge::symbolSize(34), 17.68);
    EXPECT_DOUBLE_EQ(ToolIconBadge::outlineWidth(false), 0.75);
    EXPECT_DOUBLE_EQ(ToolIconBadge::outlineWidth(true), 1.0);
    EXPECT_EQ(ToolIconBadge::outlineColor(true, ColorScheme::light), QColor::fromRgbF(1, 1, 1, 0.55f));
    EXPECT_EQ(ToolIconBadge::outlineColor(false, ColorScheme::dark), QColor::fromRgbF(1, 1, 1, 0.2f));
    EXPECT_EQ(ToolIconBadge::outlineColor(false, ColorScheme::light), QColor::fromRgbF(0, 0, 0, 0.1f));
    EXPECT_NEAR(ToolIconBadge::shadowColor(ColorScheme::dark).alphaF(), 0.2, 0.001);
    EXPECT_NEAR(ToolIconBadge::shadowColor(ColorScheme::light).alphaF(), 0.1, 0.001);
}

TEST(ToolIconBadge, PaintsTheSymbolInTheIconColourOnTheBadgeFill)
{
    BadgeFixture f;
    const ToolTheme pdf = ToolTheme::forKey(ToolThemeKey::pdfStudio);
    ToolIconBadge badge(QStringLiteral("xmark"), pdf, 34, false, f.theme);
    EXPECT_EQ(badge.size(), QSize(34, 34));
    const QImage image = paint(badge, ColorScheme::light, f.theme);
    // The cross passes through the centre; the middle of the left edge is plain fill.
    EXPECT_TRUE(near(image.pixelColor(17, 17), pdf.badgeIcon, 40)) << image.pixelColor(17, 17).name().toStdString();
    EXPECT_TRUE(near(image.pixelColor(4, 17), pdf.badgeFill, 24)) << image.pixelColor(4, 17).name().toStdString();
    // The corners are cut round.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);

    // A symbol the table does not know leaves the badge plain.
    badge.setSymbol(QStringLiteral("no.such.symbol"));
    EXPECT_TRUE(near(paint(badge, ColorScheme::light, f.theme).pixelColor(17, 17), pdf.badgeFill, 24));
}

TEST(ToolIconBadge, TheAccentThemeDrawsTheUsersAccent)
{
    BadgeFixture f;
    f.theme.setAccentColor(AppAccentColor::green);
    ToolIconBadge badge(QStringLiteral("checkmark"), ToolTheme::accent(), 34, false, f.theme);
    const QColor green = f.theme.accentColorFor(ColorScheme::dark);
    EXPECT_EQ(badge.fillColor(), f.theme.accentColorFor(badge.colorScheme()));
    EXPECT_TRUE(near(paint(badge, ColorScheme::dark, f.theme).pixelColor(4, 17), green, 24));
    f.theme.setAccentColor(AppAccentColor::red);
    EXPECT_TRUE(near(paint(badge, ColorScheme::dark, f.theme).pixelColor(4, 17), f.theme.accentColorFor(ColorScheme::dark), 24));
}

} // namespace ToolIconBadgeTestFile
