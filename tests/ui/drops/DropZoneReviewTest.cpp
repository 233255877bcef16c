// Renders the drop zone in its forms and states, in light and dark
// (<build dir>/review/ui/drop-zone-<scheme>.png), and probes its frame.
#include "DropZoneFixture.h"

#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DropZoneReviewTestFile {

TEST(DropZoneReview, FullAndCompactFormsIdleAndRefusingInBothSchemes)
{
    DropZoneFixture f;
    QTemporaryDir files;
    const QString pdf = Fixtures::pdf(files.path(), QStringLiteral("x.pdf"));
    const QString folder = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../review/ui")).absolutePath();
    QDir().mkpath(folder);
    for (const AppAppearance appearance : {AppAppearance::light, AppAppearance::dark}) {
        f.theme.setAppearance(appearance);
        QWidget page;
        page.setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(&page);
        layout->setContentsMargins(20, 20, 20, 20);
        layout->setSpacing(16);
        auto full = f.makeZone({ContentType::image()});
        auto compact = f.makeZone({ContentType::image()}, true);
        auto refusing = f.makeZone({ContentType::image()}, true);
        layout->addWidget(full.get());
        layout->addWidget(compact.get());
        layout->addWidget(refusing.get());
        refusing->handleDroppedURLs({QUrl::fromLocalFile(pdf)});
        ASSERT_TRUE(refusing->rejectedMessage().has_value());
        page.resize(560, 420);
        const QImage image = page.grab().toImage();
        const bool dark = appearance == AppAppearance::dark;
        ASSERT_TRUE(image.save(folder + (dark ? QStringLiteral("/drop-zone-dark.png") : QStringLiteral("/drop-zone-light.png"))));
        SCOPED_TRACE(dark ? "dark" : "light");

        // The frame's fill differs from the page behind it, as the look says.
        const QPoint inside = full->mapTo(&page, QPoint(full->width() / 2, 12));
        const QPoint outside = full->mapTo(&page, QPoint(full->width() / 2, -8));
        const QColor fill = image.pixelColor(inside);
        const QColor page0 = image.pixelColor(outside);
        EXPECT_NE(fill.rgb(), page0.rgb());
        EXPECT_EQ(fill.lightness() > page0.lightness(), dark) << "a dark zone lightens, a light one darkens";
    }
}

} // namespace DropZoneReviewTestFile
