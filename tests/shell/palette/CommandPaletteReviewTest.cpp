// Renders the palette over a Studio-sized window in light and dark
// (<build dir>/review/shell/palette-<scheme>.png) and probes its backdrop and card.
#include "shell/palette/PaletteFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace CommandPaletteReviewTestFile {

TEST(CommandPaletteReview, BackdropDarkensTheWindowAndTheCardStandsOutInBothSchemes)
{
    const QString folder = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../review/shell")).absolutePath();
    QDir().mkpath(folder);
    for (const AppAppearance appearance : {AppAppearance::light, AppAppearance::dark}) {
        const bool dark = appearance == AppAppearance::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        PaletteFixture f;
        f.view.theme.setAppearance(appearance);
        f.host.setPalette(f.view.theme.themePalette());
        f.host.setAutoFillBackground(true);
        f.palette->hide();
        const QImage without = f.host.grab().toImage();
        f.palette->show();
        f.key(Qt::Key_Down);
        const QImage full = f.host.grab().toImage();
        const QRect card = f.palette->cardGeometry();
        f.type(QStringLiteral("capture text"));
        const QImage narrowed = f.host.grab().toImage();
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ASSERT_TRUE(full.save(folder + QStringLiteral("/palette-") + scheme + QStringLiteral(".png")));
        ASSERT_TRUE(narrowed.save(folder + QStringLiteral("/palette-capture-") + scheme + QStringLiteral(".png")));

        // Black at 45 % over the window: each channel keeps 55 %.
        const QColor behind = without.pixelColor(8, 8);
        const QColor dimmed = full.pixelColor(8, 8);
        EXPECT_NEAR(dimmed.red(), behind.red() * 0.55, 3);
        EXPECT_NEAR(dimmed.blue(), behind.blue() * 0.55, 3);

        // The card is lighter than the dimmed window in dark, and near white in light.
        const QColor cardFill = full.pixelColor(card.left() + 4, card.center().y());
        EXPECT_GT(cardFill.lightness(), dimmed.lightness() + 10);
        if (!dark) {
            EXPECT_GT(cardFill.lightness(), 230);
        }
        EXPECT_LT(f.palette->cardGeometry().height(), card.height()) << "fewer rows, smaller card";
    }
}

} // namespace CommandPaletteReviewTestFile
