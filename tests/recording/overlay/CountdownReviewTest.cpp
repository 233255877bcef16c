// The countdown bubble in both schemes, rendered to <build dir>/review/ for a
// person to look at, with probes of its disc, ring and corners.
#include "recording/overlay/CountdownBubble.h"
#include "support/ViewServices.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(CountdownBubble, FollowsTheSchemeAndShowsTheSecondsLeft)
{
    ViewServices services;
    const QString folder = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../review")).absolutePath();
    QDir().mkpath(folder);
    for (const AppAppearance appearance : {AppAppearance::light, AppAppearance::dark}) {
        services.theme.setAppearance(appearance);
        const bool light = appearance == AppAppearance::light;
        CountdownBubble bubble(3, services.theme);
        EXPECT_EQ(bubble.size(), QSize(170, 170));
        bubble.setRemaining(2.4);
        EXPECT_EQ(bubble.shownSeconds(), 3);

        QImage out(bubble.size(), QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        bubble.render(&out, QPoint(), QRegion(), QWidget::DrawChildren);
        const QString name = QStringLiteral("countdown-%1.png").arg(light ? QStringLiteral("light") : QStringLiteral("dark"));
        EXPECT_TRUE(out.save(folder + QLatin1Char('/') + name));

        EXPECT_EQ(out.pixelColor(2, 2).alpha(), 0) << "outside the disc";
        EXPECT_EQ(out.pixelColor(85, 40).lightness() > 128, light) << "the disc";
        // The ring: 2.4 of 3 seconds left, so the top is accent and the left of
        // the top (the last fifth, clockwise) is the bare track.
        const QColor accent = services.theme.resolvedAccentColor();
        const QColor top = out.pixelColor(100, 15);
        EXPECT_LT(std::abs(top.hue() - accent.hue()), 12) << top.name().toStdString();
        const QColor spent = out.pixelColor(35, 35);
        EXPECT_GT(std::abs(spent.saturation() - accent.saturation()), 60) << spent.name().toStdString();

        bubble.setRemaining(0.2);
        EXPECT_EQ(bubble.shownSeconds(), 1);
        bubble.setRemaining(-1);
        EXPECT_EQ(bubble.shownSeconds(), 0);
    }
}
