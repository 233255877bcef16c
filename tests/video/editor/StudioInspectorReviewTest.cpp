// Renders the inspector's background tab in light and dark at the three font
// sizes for a person to look at (<build dir>/review/video/inspector-<scheme>-<size>.png)
// and probes the selected tab chip and the gradient swatches.
#include "screenshot/capture/WallpaperLibrary.h"
#include "services/purge/ManualPurgeScheduler.h"
#include "support/ReviewPictures.h"
#include "support/TempHome.h"
#include "ui/controls/ControlsFixture.h"
#include "ui/controls/StudioChipButton.h"
#include "ui/controls/StyleSwatchButton.h"
#include "video/editor/StudioInspectorPane.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioInspectorReviewTestFile {

TEST(StudioInspectorReview, BackgroundTabInLightAndDarkAtEachFontSize)
{
    ControlsFixture f;
    QTemporaryDir dir;
    ManualPurgeScheduler time;
    VideoStudioEditorView editor(QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.mov"))), time);
    ASSERT_TRUE(waitUntil([&] { return editor.document().isLoaded(); }, 20000));
    // An empty folder: no wallpaper section, so the picture does not depend on the machine.
    WallpaperLibrary library({dir.path()});
    const ToolTheme theme = ToolTheme::recordScreen();

    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        for (const AppFontSize size : allAppFontSizes()) {
            f.setScheme(scheme);
            f.theme.setFontSize(size);
            StudioInspectorPane pane(editor.parts(), library, theme, f.theme);
            pane.resize(StudioInspectorPane::paneWidth, 760);
            pane.show();
            QApplication::processEvents();
            const QImage image = pane.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QString name = QStringLiteral("inspector-%1-%2.png").arg(toString(scheme), toString(size));
            ASSERT_TRUE(image.save(reviewFolder(QStringLiteral("video")) + QLatin1Char('/') + name));
            SCOPED_TRACE(name.toStdString());

            const QColor window = pane.palette().color(QPalette::Window);
            const auto at = [&](const QWidget* w, QPoint p) { return image.pixelColor(w->mapTo(&pane, p)); };
            const QColor primary = theme.primary;
            const auto primaryAt = [&](double opacity) {
                return QColor(primary.red(), primary.green(), primary.blue(), int(std::lround(opacity * 255)));
            };

            // The selected chip: pale tint in light, the colour at 0.2 in dark; its 1-point edge the colour at 0.42.
            const StudioChipButton* chip = pane.chips().first();
            ASSERT_TRUE(chip->isSelected());
            const QColor fill = scheme == ColorScheme::dark ? over(primaryAt(0.2), window) : theme.pastelLight;
            const QPoint inside(chip->width() / 2, chip->height() - 3);
            EXPECT_TRUE(near(at(chip, inside), fill, 4)) << rgb(at(chip, inside)) << " vs " << rgb(fill);
            const QPoint edge(chip->width() / 2, 0);
            const QColor border = over(primaryAt(0.42), fill);
            EXPECT_TRUE(near(at(chip, edge), border, 8)) << rgb(at(chip, edge)) << " vs " << rgb(border);

            // Each gradient runs from its first colour at the top-left to its second at the bottom-right.
            const auto& swatches = pane.backgroundControls().gradients;
            ASSERT_EQ(swatches.size(), 8);
            for (const StyleSwatchButton* swatch : swatches) {
                const QRect area = swatch->swatchRect().toAlignedRect();
                const QPoint topLeft = area.topLeft() + QPoint(3, 3);
                const QPoint bottomRight = area.bottomRight() - QPoint(3, 3);
                EXPECT_TRUE(near(at(swatch, topLeft), swatch->color(), 16))
                    << swatch->accessibleName().toStdString() << rgb(at(swatch, topLeft)) << rgb(swatch->color());
                EXPECT_TRUE(near(at(swatch, bottomRight), swatch->endColor(), 16))
                    << swatch->accessibleName().toStdString() << rgb(at(swatch, bottomRight))
                    << rgb(swatch->endColor());
            }
            // Colours A and B are the preset table's own.
            const auto midnight = ScreenshotStyle::colors(ScreenshotStyle::GradientPreset::midnight);
            EXPECT_EQ(swatches.last()->color(), midnight.start.toColor());
            EXPECT_EQ(swatches.last()->endColor(), midnight.end.toColor());
        }
    }
}

} // namespace StudioInspectorReviewTestFile
