// The accent line of the settings, driven like a user: clicks on swatches, the
// menu, and the colour chooser's answer.
#include "services/theme/FakeSystemAppearance.h"
#include "platform/SettingsStore.h"
#include "services/theme/AccentColorPickerRow.h"
#include "services/theme/EasedProgress.h"
#include "support/TempHome.h"
#include "services/theme/ThemeManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace AccentPickerRowTestFile {

namespace {

// The members depend on their order. The directory must exist before the settings file in it, and
// settings and desktop before the theme that refers to them. The row comes last, so it is
// destroyed before the theme it uses. The palette is saved ahead of the theme, because the theme
// changes it for the whole application.
class AccentPickerRow : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("Brimora.conf"))};
    FakeSystemAppearance desktop;
    QPalette savedPalette = QApplication::palette();
    ThemeManager theme{settings, desktop};
    AccentColorPickerRow row{theme};

    void SetUp() override
    {
        // Child widgets report isVisible() as false while their window is hidden, so the
        // visibility checks below mean something only once the row is on screen.
        row.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    }
    // Without this the theme's palette would leak into the tests that run later in the same
    // process.
    void TearDown() override { QApplication::setPalette(savedPalette); }

    // Swatches are found by object name, which ends in the accent's raw string. The result is null
    // when there is no such swatch, as for other.
    QAbstractButton* swatch(AppAccentColor accent) const
    {
        return row.findChild<QAbstractButton*>(QStringLiteral("accentSwatch-") + toString(accent));
    }
    QComboBox* menu() const { return row.findChild<QComboBox*>(QStringLiteral("accentMenu")); }
    QWidget* customLine() const { return row.findChild<QWidget*>(QStringLiteral("customColorLine")); }
};

} // namespace

// Other is offered in the menu only: it has no swatch, since its colour is whatever the user
// picked, and it is the last of the ten items.
TEST_F(AccentPickerRow, NineSwatchesAndATenItemMenu)
{
    for (const AppAccentColor accent : allAppAccentColors()) {
        QAbstractButton* button = swatch(accent);
        if (accent == AppAccentColor::other) {
            EXPECT_EQ(button, nullptr);
            continue;
        }
        ASSERT_NE(button, nullptr) << toString(accent);
        EXPECT_EQ(button->size(), QSize(17, 17));
    }
    EXPECT_EQ(swatch(AppAccentColor::graphite)->toolTip(), QStringLiteral("Graphite"));
    EXPECT_EQ(swatch(AppAccentColor::multicolor)->toolTip(), QStringLiteral("Multicolor"));
    ASSERT_EQ(menu()->count(), 10);
    EXPECT_EQ(menu()->width(), 136);
    EXPECT_EQ(menu()->itemText(9), QStringLiteral("Other"));
    EXPECT_FALSE(menu()->itemIcon(3).isNull());
    EXPECT_EQ(row.findChild<QLabel*>()->text(), QStringLiteral("Accent Color"));
}

TEST_F(AccentPickerRow, SwatchClickAndMenuChoiceSetAndStoreTheAccent)
{
    QTest::mouseClick(swatch(AppAccentColor::green), Qt::LeftButton);
    EXPECT_EQ(theme.accentColor(), AppAccentColor::green);
    EXPECT_EQ(settings.stringValue(ThemeManager::accentColorKey), QStringLiteral("green"));
    EXPECT_EQ(menu()->currentText(), QStringLiteral("Green"));
    EXPECT_FALSE(customLine()->isVisible());

    // The menu's "Other" shows the divider and the custom line; green hides them again.
    menu()->activated(menu()->findData(QStringLiteral("other")));
    EXPECT_EQ(theme.accentColor(), AppAccentColor::other);
    EXPECT_TRUE(customLine()->isVisible());
    EXPECT_TRUE(row.findChild<QWidget*>(QStringLiteral("customColorDivider"))->isVisible());
    // Nothing is stored in the fresh settings file, so the line shows the default custom colour.
    EXPECT_EQ(row.findChild<QLabel*>(QStringLiteral("customColorHex"))->text(), QStringLiteral("#5E82D6"));
    QTest::mouseClick(swatch(AppAccentColor::green), Qt::LeftButton);
    EXPECT_TRUE(row.customLineFade().isRunning()) << "the custom line fades out before it goes";
    EXPECT_TRUE(waitUntil([&] { return !customLine()->isVisible(); }, 2000));
}

TEST_F(AccentPickerRow, TheChosenMarkAndTheCustomLineEaseInAndOut)
{
    const auto mark = [&](AppAccentColor accent) { return row.selectionMark(accent); };
    // The blue mark must have settled at 1.0 first. Otherwise a mark above 0 after the click could
    // still be blue easing in instead of easing out.
    theme.setAccentColor(AppAccentColor::blue);
    ASSERT_TRUE(waitUntil([&] { return mark(AppAccentColor::blue) == 1.0; }, 2000));
    QTest::mouseClick(swatch(AppAccentColor::green), Qt::LeftButton);
    // These two checks run straight after the click, with no event loop in between that could let
    // the animation finish.
    EXPECT_LT(mark(AppAccentColor::green), 1.0) << "the new mark eases in";
    EXPECT_GT(mark(AppAccentColor::blue), 0.0) << "the old one eases out";
    // Comparing with == is deliberate: the easing has to end exactly on 1.0 and 0.0, not merely
    // near them.
    EXPECT_TRUE(waitUntil([&] { return mark(AppAccentColor::green) == 1.0 && mark(AppAccentColor::blue) == 0.0; }, 2000))
        << mark(AppAccentColor::green) << " " << mark(AppAccentColor::blue);

    menu()->activated(menu()->findData(QStringLiteral("other")));
    EXPECT_EQ(row.customLineFade().durationMs(), AccentColorPickerRow::stackMilliseconds);
    // The line is shown at the start of the fade, not at its end; while hidden it could not be
    // seen easing in.
    EXPECT_TRUE(customLine()->isVisible());
    EXPECT_LT(row.customLineFade().value(), 1.0);
    EXPECT_TRUE(waitUntil([&] { return row.customLineFade().value() == 1.0; }, 2000));
}

TEST_F(AccentPickerRow, ChosenColourBecomesTheCustomAccent)
{
    // Starting from blue shows that choosing a colour also switches the accent to other.
    theme.setAccentColor(AppAccentColor::blue);
    row.setCustomColor(QColor(255, 128, 0));
    EXPECT_EQ(theme.accentColor(), AppAccentColor::other);
    EXPECT_EQ(theme.customAccentRGBA().hexString(), QStringLiteral("#FF8000"));
    EXPECT_EQ(row.findChild<QLabel*>(QStringLiteral("customColorHex"))->text(), QStringLiteral("#FF8000"));

    // The spy starts once the accent is already other, so a second colour must change the custom
    // value without announcing a new accent.
    QSignalSpy accentAssigned(&theme, &ThemeManager::accentColorChanged);
    row.setCustomColor(QColor(10, 20, 30));
    EXPECT_EQ(accentAssigned.count(), 0);
    EXPECT_EQ(theme.customAccentRGBA().hexString(), QStringLiteral("#0A141E"));
    // The settings hold the colour as JSON, so it is parsed back and compared as a colour, not as
    // text.
    EXPECT_EQ(AccentColorRGBA::fromJson(settings.dataValue(ThemeManager::accentCustomRGBAKey)),
              theme.customAccentRGBA());

    // The colour button opens the chooser, without opacity, at the current colour.
    QTest::mouseClick(row.findChild<QToolButton*>(QStringLiteral("customColorButton")), Qt::LeftButton);
    // The chooser is a child of the row and is found by name. It opens without blocking, or the
    // test could not go on to inspect it.
    auto* dialog = row.findChild<QColorDialog*>(QStringLiteral("customColorDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->testOption(QColorDialog::ShowAlphaChannel));
    EXPECT_EQ(dialog->currentColor(), QColor(10, 20, 30));
    // Emits the chooser's answer directly, as if the user had accepted green; the row must store
    // it without further input.
    dialog->colorSelected(QColor(0, 255, 0));
    EXPECT_EQ(theme.customAccentRGBA().hexString(), QStringLiteral("#00FF00"));
    dialog->close();
}

TEST_F(AccentPickerRow, MenuImagesAreCachedExceptForOther)
{
    // Two QImages with the same cacheKey share the same pixel data, so equal keys prove that the
    // second call returned the stored image instead of drawing a new one.
    const AccentColorRGBA custom{0.2, 0.3, 0.4, 1};
    const QImage blue = AccentColorPickerRow::menuSwatchImage(AppAccentColor::blue, custom);
    EXPECT_EQ(blue.cacheKey(), AccentColorPickerRow::menuSwatchImage(AppAccentColor::blue, custom).cacheKey());
    // The image is drawn in device pixels. Dividing by the pixel ratio gives the size in layout
    // units, which must be the same on every screen.
    EXPECT_EQ(blue.size() / blue.devicePixelRatio(), QSize(26, 14));
    // The centre is the menu tint of blue.
    EXPECT_EQ(blue.pixelColor(blue.width() / 2, blue.height() / 2), QColor(162, 206, 255));

    const QImage first = AccentColorPickerRow::menuSwatchImage(AppAccentColor::other, custom);
    // The custom colour can change at any time, so an image kept per accent would show a stale
    // tint here. White is light enough to stay white in the menu, while the first colour is
    // lightened.
    const QImage second = AccentColorPickerRow::menuSwatchImage(AppAccentColor::other, {1, 1, 1, 1});
    EXPECT_NE(first.cacheKey(), second.cacheKey());
    EXPECT_EQ(second.pixelColor(second.width() / 2, second.height() / 2), QColor(255, 255, 255));
    EXPECT_EQ(first.pixel(first.width() / 2, first.height() / 2), custom.lightenedForMenu().rgb());
}

} // namespace AccentPickerRowTestFile
