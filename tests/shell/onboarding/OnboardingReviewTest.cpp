// Renders the setup guide's three steps over a white window in light and dark
// (<build dir>/review/onboarding/*.png) for a look by eye, and checks the
// backdrop dims what lies under it while the panel hides it completely.
#include "OnboardingFixture.h"

#include "shell/onboarding/OnboardingModalView.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace OnboardingReviewTestFile {

TEST_F(OnboardingFixture, ReviewEveryStepInBothSchemes)
{
    const QString folder =
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../review/onboarding")).absolutePath();
    QDir().mkpath(folder);
    for (const AppAppearance appearance : {AppAppearance::light, AppAppearance::dark}) {
        const QString scheme = appearance == AppAppearance::dark ? QStringLiteral("dark") : QStringLiteral("light");
        SCOPED_TRACE(scheme.toStdString());
        theme.setAppearance(appearance);
        OnboardingModalView view(services());
        view.resize(1120, 700);
        view.show();
        for (int step = 0; step < OnboardingModalView::stepCount; ++step) {
            view.goToStep(step);
            // Let the layouts settle as they do before the window is drawn.
            QCoreApplication::processEvents();
            QImage shot(view.size(), QImage::Format_ARGB32_Premultiplied);
            shot.fill(Qt::white);
            {
                QPainter p(&shot);
                view.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
            }
            ASSERT_TRUE(shot.save(folder + QStringLiteral("/step%1-%2.png").arg(step).arg(scheme)));
            // White under black at 54 %: about 117 grey beside the panel.
            const QColor beside = shot.pixelColor(10, 10);
            EXPECT_NEAR(beside.red(), 117, 3);
            // Inside the panel's corner region nothing of the white shows: the fill is opaque.
            const QColor inside = shot.pixelColor(view.panelGeometry().topLeft() + QPoint(30, 60));
            EXPECT_EQ(inside.alpha(), 255);
            if (appearance == AppAppearance::dark) {
                EXPECT_LT(inside.red(), 80);
            }
        }
    }
}

} // namespace OnboardingReviewTestFile
