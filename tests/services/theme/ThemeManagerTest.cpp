// The theme manager against a real settings file and a fake desktop.
#include "services/theme/FakeSystemAppearance.h"
#include "platform/SettingsStore.h"
#include "services/theme/ThemeManager.h"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ThemeManagerTestFile {

namespace {

// Shared by the four test groups below through using aliases. Each test gets a new directory and
// so an empty settings file. The application's palette is saved and put back, because the theme
// manager changes it for the whole process.
class ThemeManagerFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Brimora.conf"));
    FakeSystemAppearance desktop;
    QPalette savedPalette = QApplication::palette();

    void TearDown() override { QApplication::setPalette(savedPalette); }

    // Writes to the file before a SettingsStore is opened on it. The QSettings object is destroyed
    // on return, which writes out pending changes, so a store created afterwards finds the value.
    void store(const QString& key, const QVariant& value)
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(key, value);
    }
    // Reads through a QSettings of its own, so the checks do not rely on what SettingsStore or the
    // theme manager report about themselves.
    QVariant stored(const QString& key) const { return QSettings(path, QSettings::IniFormat).value(key); }
};

} // namespace

using ThemeManagerSettings = ThemeManagerFixture;

TEST_F(ThemeManagerSettings, NothingStoredGivesDarkMediumMulticolorAndTheDefaultCustom)
{
    // The desktop is light, yet the appearance below is dark: with nothing stored, the default is
    // dark and not the desktop's choice.
    desktop.setDark(false);
    SettingsStore settings(path);
    ThemeManager theme(settings, desktop);
    EXPECT_EQ(theme.appearance(), AppAppearance::dark);
    EXPECT_EQ(theme.fontSize(), AppFontSize::medium);
    EXPECT_EQ(theme.accentColor(), AppAccentColor::multicolor);
    EXPECT_EQ(theme.customAccentRGBA(), AccentColorRGBA::defaultCustom());
    EXPECT_EQ(theme.preferredColorScheme(), ColorScheme::dark);
    EXPECT_EQ(theme.systemAccentRevision(), 0);
}

// Each of the four settings falls back on its own, so one bad value must not reset the others. The
// first row is bad in all four: a capital letter, an unknown size, an unknown accent and JSON
// without alpha. The third has only broken JSON, and its other three values are kept.
TEST_F(ThemeManagerSettings, UnreadableValuesFallBackRowByRow)
{
    struct Row {
        const char* appearance;
        const char* fontSize;
        const char* accent;
        QByteArray custom;
        AppAppearance wantAppearance;
        AppFontSize wantSize;
        AppAccentColor wantAccent;
        AccentColorRGBA wantCustom;
    };
    const Row rows[] = {
        {"Dark", "huge", "teal", R"({"red":0.1,"green":0.2,"blue":0.3})", AppAppearance::dark, AppFontSize::medium,
         AppAccentColor::multicolor, AccentColorRGBA::defaultCustom()},
        {"light", "large", "graphite", R"({"red":0.1,"green":0.2,"blue":0.3,"alpha":0.5})", AppAppearance::light,
         AppFontSize::large, AppAccentColor::graphite, {0.1, 0.2, 0.3, 0.5}},
        {"system", "small", "other", "{broken", AppAppearance::system, AppFontSize::small, AppAccentColor::other,
         AccentColorRGBA::defaultCustom()},
    };
    for (const Row& row : rows) {
        // All four keys are overwritten in each round, so nothing carries over from the row
        // before. The store and the manager are created after the writes, because the manager
        // takes up the stored values when it is built.
        store(ThemeManager::appearanceKey, QString::fromLatin1(row.appearance));
        store(ThemeManager::fontSizeKey, QString::fromLatin1(row.fontSize));
        store(ThemeManager::accentColorKey, QString::fromLatin1(row.accent));
        store(ThemeManager::accentCustomRGBAKey, row.custom);
        SettingsStore settings(path);
        ThemeManager theme(settings, desktop);
        EXPECT_EQ(theme.appearance(), row.wantAppearance) << row.appearance;
        EXPECT_EQ(theme.fontSize(), row.wantSize) << row.fontSize;
        EXPECT_EQ(theme.accentColor(), row.wantAccent) << row.accent;
        EXPECT_EQ(theme.customAccentRGBA(), row.wantCustom) << row.custom.constData();
    }
}

TEST_F(ThemeManagerSettings, EveryAssignmentIsStoredAndReadBack)
{
    {
        // The inner scope destroys the manager and its store, so the second manager can learn the
        // values only from the file.
        SettingsStore settings(path);
        ThemeManager theme(settings, desktop);
        // Assigning the value it already has still writes it.
        theme.setAppearance(AppAppearance::dark);
        // Dark is also the default and nothing was stored before, so finding it in the file proves
        // the setter wrote it although the value did not change. The manager is still alive here:
        // the write does not wait for its destruction.
        EXPECT_EQ(stored(ThemeManager::appearanceKey).toString(), QStringLiteral("dark"));
        theme.setFontSize(AppFontSize::large);
        theme.setAccentColor(AppAccentColor::pink);
        theme.setCustomAccentRGBA({1, 0.5, 0, 0.25});
    }
    EXPECT_EQ(stored(ThemeManager::fontSizeKey).toString(), QStringLiteral("large"));
    EXPECT_EQ(stored(ThemeManager::accentColorKey).toString(), QStringLiteral("pink"));
    SettingsStore settings(path);
    ThemeManager again(settings, desktop);
    EXPECT_EQ(again.fontSize(), AppFontSize::large);
    EXPECT_EQ(again.accentColor(), AppAccentColor::pink);
    EXPECT_EQ(again.customAccentRGBA(), (AccentColorRGBA{1, 0.5, 0, 0.25}));
}

TEST_F(ThemeManagerSettings, AColourJsonCannotHoldLeavesTheStoredOneAlone)
{
    SettingsStore settings(path);
    ThemeManager theme(settings, desktop);
    // Stores a valid colour first, so that there is something to lose.
    theme.setCustomAccentRGBA({0.1, 0.2, 0.3, 1});
    const QVariant before = stored(ThemeManager::accentCustomRGBAKey);
    // NaN has no JSON form, so toJson gives nothing and the write must be skipped. Writing an
    // empty value instead would throw away the user's last good colour.
    theme.setCustomAccentRGBA({std::nan(""), 0.2, 0.3, 1});
    EXPECT_EQ(stored(ThemeManager::accentCustomRGBAKey), before);
}

using ThemeManagerCycles = ThemeManagerFixture;

TEST_F(ThemeManagerCycles, AppearanceAndFontSizeGoRound)
{
    SettingsStore settings(path);
    ThemeManager theme(settings, desktop);
    QList<ColorScheme> schemes;
    for (int i = 0; i < 3; ++i) {
        // Each step is judged by the palette the application really has, not by what the manager
        // reports. Lightness runs from 0 to 255, so 128 splits dark windows from light ones.
        theme.cycleAppearance();
        schemes << (QApplication::palette().color(QPalette::Window).lightness() < 128 ? ColorScheme::dark
                                                                                        : ColorScheme::light);
    }
    EXPECT_EQ(theme.appearance(), AppAppearance::dark);
    EXPECT_EQ(stored(ThemeManager::appearanceKey).toString(), QStringLiteral("dark"));
    // light, system (desktop light), dark: each step re-applied the palette.
    EXPECT_EQ(schemes, (QList<ColorScheme>{ColorScheme::light, ColorScheme::light, ColorScheme::dark}));

    QList<AppFontSize> sizes;
    for (int i = 0; i < 3; ++i) {
        // Sizes start at medium and go to large, then wrap to small and come back to medium after
        // three steps.
        theme.cycleFontSize();
        sizes << theme.fontSize();
    }
    EXPECT_EQ(sizes, (QList<AppFontSize>{AppFontSize::large, AppFontSize::small, AppFontSize::medium}));
}

using ThemeManagerSystem = ThemeManagerFixture;

TEST_F(ThemeManagerSystem, DesktopSchemeMattersOnlyForSystemAppearance)
{
    store(ThemeManager::appearanceKey, QStringLiteral("light"));
    SettingsStore settings(path);
    ThemeManager theme(settings, desktop);
    // Applies the light palette first, so that lightWindow is the theme's own colour and not
    // whatever the application started with.
    theme.applyAppearance();
    QSignalSpy changed(&theme, &ThemeManager::themeChanged);
    const QColor lightWindow = QApplication::palette().color(QPalette::Window);

    desktop.setDark(true);
    EXPECT_TRUE(theme.systemIsDark());
    // The signal is sent even though the fixed light appearance does not follow the desktop; the
    // scheme and the palette stay as they were.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(theme.preferredColorScheme(), ColorScheme::light);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), lightWindow);

    desktop.setDark(true); // same answer again: no change
    // The fake desktop emits its signal on each call, so it is the manager that has to compare the
    // answers and keep quiet.
    EXPECT_EQ(changed.count(), 1);

    // The desktop is still dark from above, so switching to system must pick up the dark scheme at
    // once. Neither this setter nor the desktop change after it is followed by a call to
    // applyAppearance: both must update the palette themselves.
    theme.setAppearance(AppAppearance::system);
    EXPECT_EQ(theme.preferredColorScheme(), ColorScheme::dark);
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 60);
    desktop.setDark(false);
    EXPECT_EQ(theme.preferredColorScheme(), ColorScheme::light);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), lightWindow);
}

TEST_F(ThemeManagerSystem, DesktopAccentRaisesTheRevisionAndColoursMulticolor)
{
    SettingsStore settings(path);
    ThemeManager theme(settings, desktop);
    // With no accent from the desktop, multicolor falls back to the highlight of the application's
    // palette, read here before anything changes it.
    const QColor paletteHighlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_EQ(theme.resolvedAccentColor(), paletteHighlight);

    QSignalSpy changed(&theme, &ThemeManager::themeChanged);
    desktop.setAccent(QColor(200, 40, 90));
    desktop.setAccent(QColor(20, 160, 90));
    // The revision starts at 0 and rises by one for each new accent, so two changes give 2, with
    // one themeChanged each. The latest colour wins.
    EXPECT_EQ(theme.systemAccentRevision(), 2);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(theme.resolvedAccentColor(), QColor(20, 160, 90));
    theme.applyAppearance();
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor(20, 160, 90));
}

TEST_F(ThemeManagerSystem, PlaceholderResolvesToTheUsersAccent)
{
    SettingsStore settings(path);
    ThemeManager theme(settings, desktop);
    // Yellow suits this test because its light base, light legible and dark colours all differ, so
    // a mixed-up scheme or flag shows in the result. The last argument chooses the legible colour:
    // on light, false gives 235, 181, 0 and true gives 174, 120, 0.
    theme.setAccentColor(AppAccentColor::yellow);
    const QColor placeholder(59, 130, 247);
    EXPECT_EQ(theme.resolvingAccentPlaceholder(placeholder, ColorScheme::light, false), QColor(235, 181, 0));
    EXPECT_EQ(theme.resolvingAccentPlaceholder(placeholder, ColorScheme::light, true), QColor(174, 120, 0));
    EXPECT_EQ(theme.resolvingAccentPlaceholder(placeholder, ColorScheme::dark, false), QColor(255, 198, 0));
    const QColor halfPlaceholder(59, 130, 247, 128);
    // The placeholder counts only when opaque. At half opacity it is an ordinary colour and comes
    // back unchanged in the light scheme.
    EXPECT_EQ(theme.resolvingAccentPlaceholder(halfPlaceholder, ColorScheme::light, false), halfPlaceholder);
    // Not each colour is swapped on dark: this red stays as it is, while the near-black below
    // turns light.
    EXPECT_EQ(theme.resolvingAccentPlaceholder(QColor(220, 62, 86), ColorScheme::dark, true), QColor(220, 62, 86));
    // Any other colour as the scheme shows it: near-black, the light scheme's text colour, is light on dark.
    EXPECT_GT(theme.resolvingAccentPlaceholder(QColor(1, 2, 3), ColorScheme::dark, true).lightnessF(), 0.9);
    EXPECT_EQ(theme.resolvingAccentPlaceholder(QColor(1, 2, 3), ColorScheme::light, true), QColor(1, 2, 3));
    // Yellow is too bright for white text, so the text on its fill is near-black.
    EXPECT_EQ(theme.accentForegroundColor(), QColor::fromRgbF(0.11f, 0.11f, 0.12f));
}

using ThemeManagerWindows = ThemeManagerFixture;

// The class name only has to contain the marker: a prefix such as AppKit. and a trailing X both
// still match. Case matters, so Statusbar does not match. The popover and menu panel names are
// left out although they contain StatusBar or SystemTray, because they are windows with the
// application's own content.
TEST_F(ThemeManagerWindows, StatusBarWindowRule)
{
    const struct {
        const char* className;
        bool statusBar;
    } rows[] = {
        {"NSStatusBarWindow", true},           {"AppKit.NSStatusBarWindow", true},
        {"MyStatusBarThing", true},            {"QSystemTrayIconSys", true},
        {"StatusBarPopoverWindow", false},     {"StatusBarMenuBarExtraPanel", false},
        {"SystemTrayPopover", false},          {"StudioWindow", false},
        {"NSStatusBarWindowX", true},          {"Statusbar", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ThemeManager::isStatusBarWindow(QString::fromLatin1(row.className)), row.statusBar) << row.className;
}

// Named like Qt's own tray-icon window class.
class TestSystemTrayIconWindow : public QWidget {
    Q_OBJECT
};

TEST_F(ThemeManagerWindows, TrayWindowsKeepTheDesktopPaletteOthersTakeTheTheme)
{
    store(ThemeManager::appearanceKey, QStringLiteral("dark"));
    SettingsStore settings(path);
    ThemeManager theme(settings, desktop);
    // Taken before the theme is applied, so it is the colour a tray window has to keep.
    const QColor desktopWindow = QApplication::palette().color(QPalette::Window);
    QWidget window;
    // Q_OBJECT gives this class its own name in Qt's meta-object; without it className() would
    // report QWidget and nothing would mark it as a tray window. Both widgets exist before the
    // theme is applied, so the test covers windows that are already open.
    TestSystemTrayIconWindow tray;
    theme.applyAppearance();
    // Qt passes a new application palette to existing widgets through the event loop, so the test
    // waits. The tray is checked only after that, when a wrong palette would have had time to
    // reach it as well.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.palette().color(QPalette::Window) == QColor(30, 30, 32); }, 2000));
    EXPECT_EQ(tray.palette().color(QPalette::Window), desktopWindow);
    EXPECT_EQ(theme.themePalette().color(QPalette::Highlight), theme.resolvedAccentColor());
    theme.setAccentColor(AppAccentColor::green);
    theme.applyAppearance();
    // The window colour is the same for both accents, so the highlight is what shows that the
    // second palette arrived. Green takes white text, unlike yellow.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.palette().color(QPalette::Highlight) == QColor(98, 186, 70); }, 2000));
    EXPECT_EQ(window.palette().color(QPalette::HighlightedText), QColor(Qt::white));
}

#include "ThemeManagerTest.moc"

} // namespace ThemeManagerTestFile
