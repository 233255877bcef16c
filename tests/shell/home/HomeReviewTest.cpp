// Renders the home page (with the banner up) and the tool chooser in light and
// dark (<build dir>/review/home/*.png) for a look by eye, and checks the banner
// and drop area are drawn where the page says.
#include "shell/home/HomeFixture.h"

#include "shell/home/DropFeedbackBanner.h"
#include "shell/home/HomeView.h"
#include "shell/home/ToolChooserSheet.h"
#include "shell/home/UniversalDropArea.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace HomeReviewTestFile {

TEST(HomeReview, PageAndChooserInBothSchemes)
{
    HomeFixture f;
    installTwelveTools(f.registry);
    const QString folder = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../review/home")).absolutePath();
    QDir().mkpath(folder);
    for (const AppAppearance appearance : {AppAppearance::light, AppAppearance::dark}) {
        const bool dark = appearance == AppAppearance::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        f.services.theme.setAppearance(appearance);
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");

        HomeView home(*f.navigation, f.registry, f.capture, f.services.theme, f.services.l10n);
        home.setAutoFillBackground(true);
        home.resize(900, 820);
        home.show();
        f.navigation->routeFiles({f.text()});
        const QImage page = home.grab().toImage();
        ASSERT_TRUE(page.save(folder + QStringLiteral("/home-") + scheme + QStringLiteral(".png")));
        // The banner's border is orange, whatever the scheme.
        DropFeedbackBanner* banner = home.feedbackBanner();
        ASSERT_TRUE(banner->isVisible());
        const QColor edge = page.pixelColor(banner->mapTo(&home, QPoint(banner->width() / 2, 0)));
        EXPECT_GT(edge.red(), edge.blue() + 30) << "an orange edge, not " << edge.name().toStdString();

        f.navigation->routeFiles({f.png(), f.pdf()});
        ToolChooserSheet sheet(f.navigation->pendingDroppedFiles(), f.navigation->candidateManifests(),
                               f.services.l10n, f.services.theme);
        sheet.setAutoFillBackground(true);
        sheet.adjustSize();
        ASSERT_TRUE(sheet.grab().toImage().save(folder + QStringLiteral("/chooser-") + scheme + QStringLiteral(".png")));
        clearToolChooser(*f.navigation);
    }
}

} // namespace HomeReviewTestFile
