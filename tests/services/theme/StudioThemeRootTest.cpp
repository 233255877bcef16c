// The theme root makes every window of the application follow the theme at once.
#include "services/theme/FakeSystemAppearance.h"
#include "platform/SettingsStore.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/StudioThemeRoot.h"
#include "services/theme/ThemeManager.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioThemeRootTestFile {

namespace {
double pixelSize(const QFont& font) { return font.pointSizeF() * 96.0 / 72.0; }
} // namespace

TEST(StudioThemeRootOnWindows, FontSizeAndSchemeReachOpenAndLaterWindows)
{
    const QPalette savedPalette = QApplication::palette();
    const QFont savedFont = QApplication::font();
    {
        QTemporaryDir dir;
        SettingsStore settings(dir.filePath(QStringLiteral("Brimora.conf")));
        FakeSystemAppearance desktop;
        ThemeManager theme(settings, desktop);
        StudioThemeRoot root(theme);
        root.apply();
        QLabel open;
        EXPECT_DOUBLE_EQ(pixelSize(open.font()), 13.0);
        EXPECT_EQ(open.palette().color(QPalette::Window), QColor(30, 30, 32));

        // Qt hands a new application font and palette to existing widgets on the event loop.
        theme.setFontSize(AppFontSize::large);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pixelSize(open.font()) == 15.0; }, 2000));
        EXPECT_DOUBLE_EQ(pixelSize(studioFont(StudioTextStyle::body, theme.fontScale())), 15.0);

        theme.setAppearance(AppAppearance::light);
        QLabel later;
        EXPECT_TRUE(QTest::qWaitFor([&] { return open.palette().color(QPalette::Window) == QColor(236, 236, 236); }, 2000));
        EXPECT_EQ(later.palette().color(QPalette::Window), QColor(236, 236, 236));
        EXPECT_DOUBLE_EQ(pixelSize(later.font()), 15.0);

        // A new accent changes the highlight of every window at once.
        theme.setAccentColor(AppAccentColor::red);
        EXPECT_TRUE(QTest::qWaitFor([&] { return later.palette().color(QPalette::Highlight) == QColor(224, 56, 62); }, 2000));
    }
    QApplication::setPalette(savedPalette);
    QApplication::setFont(savedFont);
}

} // namespace StudioThemeRootTestFile
