// The inspector pane over a real editor view: the background tab's derived
// selection and dependent rows, the slider rows' readouts and writes, the tab
// chips, and the wallpaper section arriving from a library over a test folder.
#include "screenshot/capture/WallpaperLibrary.h"
#include "services/futures/SettleBackgroundWork.h"
#include "services/purge/ManualPurgeScheduler.h"
#include "support/TempHome.h"
#include "support/ViewServices.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioChipButton.h"
#include "ui/controls/StyleSwatchButton.h"
#include "video/editor/InspectorRows.h"
#include "video/editor/StudioInspectorPane.h"
#include "video/editor/VideoStudioEditorView.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioInspectorPaneTestFile {

namespace {

using Fill = ScreenshotStyle::Fill;
using Preset = ScreenshotStyle::GradientPreset;
using Tab = VideoEditSelection::InspectorTab;

// Two small pictures the library offers as wallpapers.
QString wallpaperFolder(const QTemporaryDir& dir)
{
    // The pictures live inside the test's temporary folder and are removed with it.
    const QString folder = dir.filePath(QStringLiteral("walls"));
    QDir().mkpath(folder);
    // The tests address wallpapers by index, and the a- and b- prefixes give the two files a clear
    // name order.
    for (const auto& [name, color] : {std::pair{"a-sea.png", Qt::blue}, std::pair{"b-sand.png", Qt::yellow}}) {
        QImage image(64, 40, QImage::Format_RGB32);
        image.fill(color);
        image.save(folder + QLatin1Char('/') + QLatin1String(name));
    }
    return folder;
}

// The order of the members matters. The folder must exist before the editor's URL and the
// library's pictures are made from it, and the pane comes last so that it is destroyed before the
// editor, library and theme it was built on.
class Inspector : public ::testing::Test {
protected:
    ViewServices views;
    QTemporaryDir dir;
    ManualPurgeScheduler time;
    // No movie: the editor loads the placeholder duration and the default project.
    VideoStudioEditorView editor{QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.mov"))), time};
    WallpaperLibrary library{{wallpaperFolder(dir)}};
    std::unique_ptr<StudioInspectorPane> pane;

    void SetUp() override
    {
        // The pane is built only once the document has loaded, so the tests start from a settled
        // project and loading does not add to the changes they count.
        ASSERT_TRUE(waitUntil([&] { return editor.document().isLoaded(); }, 20000));
        pane = std::make_unique<StudioInspectorPane>(editor.parts(), library, ToolTheme::recordScreen(), views.theme);
        pane->resize(StudioInspectorPane::paneWidth, 900);
    }
    // Fetched from the pane at each use, because a rebuild of the page replaces the controls. A
    // pointer kept from before a rebuild or a change of tab may no longer be valid.
    const StudioInspectorPane::BackgroundControls& bg() const { return pane->backgroundControls(); }
    // Edits a copy of the project and hands it back whole, so a change takes the document's normal
    // path and the pane learns of it through the document, not through its own controls.
    void setBackground(const std::function<void(VideoBackgroundStyle&)>& edit)
    {
        VideoEditProject project = editor.document().project();
        edit(project.background);
        editor.document().setProject(project);
    }
    void waitForWallpapers()
    {
        // Waits for the swatches, not for the library's items, so the page has already been
        // rebuilt when this returns. The assertion leaves only this helper: after a timeout the
        // calling test still goes on.
        ASSERT_TRUE(waitUntil([&] { return !bg().wallpapers.isEmpty(); }, 10000));
    }
    QList<bool> outlinedGradients() const
    {
        QList<bool> outlined;
        for (const StyleSwatchButton* swatch : bg().gradients)
            outlined.append(swatch->isOutlined());
        return outlined;
    }
    // Gives the states in the order padding, corner radius, shadow, background blur. On the way it
    // checks that each row is drawn to match: full opacity when enabled, 0.45 when not.
    QList<bool> enabledRows() const
    {
        QList<bool> enabled;
        for (const InspectorSliderRow* row : {bg().padding, bg().cornerRadius, bg().shadow, bg().backgroundBlur}) {
            enabled.append(row->isEnabled());
            EXPECT_DOUBLE_EQ(InspectorRows::drawnOpacity(row), row->isEnabled() ? 1.0 : 0.45);
        }
        return enabled;
    }
};

} // namespace

TEST_F(Inspector, TheFillDecidesTheMarkedSwatchPlainButtonAndDependentRows)
{
    // The arrival of the wallpapers rebuilds the page, so it has to be over before swatches are
    // indexed and builds are counted.
    waitForWallpapers();
    const QList<bool> none(8, false);

    setBackground([](VideoBackgroundStyle& b) { b.fill = Fill::plain(); });
    EXPECT_EQ(outlinedGradients(), none);
    EXPECT_FALSE(bg().wallpapers[0]->isOutlined() || bg().wallpapers[1]->isOutlined());
    EXPECT_TRUE(bg().plainButton->secondaryStyle()->isActive);
    EXPECT_EQ(enabledRows(), (QList<bool>{false, false, false, false}));

    // A solid fill marks no swatch and leaves the plain button inactive. Padding, corners and
    // shadow apply to it, while the blur row stays off because only a wallpaper turns it on.
    setBackground([](VideoBackgroundStyle& b) { b.fill = Fill::solid(RGBAColor(0.2, 0.3, 0.4, 1)); });
    EXPECT_EQ(outlinedGradients(), none);
    EXPECT_FALSE(bg().plainButton->secondaryStyle()->isActive);
    EXPECT_EQ(enabledRows(), (QList<bool>{true, true, true, false}));

    // A wallpaper, with a blur, then a gradient in its place: the blur row turns off and keeps its value.
    bg().wallpapers[1]->click();
    EXPECT_EQ(editor.document().project().background.fill,
              Fill::wallpaper(QUrl::fromLocalFile(library.items()[1].path)));
    EXPECT_TRUE(bg().wallpapers[1]->isOutlined());
    EXPECT_EQ(enabledRows(), (QList<bool>{true, true, true, true}));
    setBackground([](VideoBackgroundStyle& b) { b.backgroundBlur = 12; });

    // Midnight is the last of the eight gradients, hence index 7 here and in the expected list.
    bg().gradients[7]->click();
    EXPECT_EQ(editor.document().project().background.fill, Fill::gradient(Preset::midnight));
    QList<bool> midnight = none;
    midnight[7] = true;
    EXPECT_EQ(outlinedGradients(), midnight);
    EXPECT_FALSE(bg().wallpapers[1]->isOutlined());
    EXPECT_EQ(enabledRows(), (QList<bool>{true, true, true, false}));
    // The stored blur survives although its row is off, so going back to a wallpaper would find 12
    // again.
    EXPECT_EQ(editor.document().project().background.backgroundBlur, 12);
    EXPECT_EQ(bg().backgroundBlur->readoutLabel()->text(), QStringLiteral("12"));

    bg().plainButton->click();
    EXPECT_EQ(editor.document().project().background.fill, Fill::plain());
    // The first build came with the pane and the second with the wallpapers. The changes of fill
    // above updated the existing controls in place.
    EXPECT_EQ(pane->buildCount(), 2) << "only the wallpapers' arrival rebuilt the page";
}

TEST_F(Inspector, ReadoutsRoundHalfAwayAndAStoredValueOutsideTheRangeIsShownUnwritten)
{
    // Both values lie exactly on a half: 0.125 is 12.5 percent and shows as 13, and 24.5 shows as
    // 25. Rounding halves to even would give 12 and 24.
    setBackground([](VideoBackgroundStyle& b) {
        b.shadow = 0.125;
        b.padding = 24.5;
        b.cornerRadius = 0;
    });
    EXPECT_EQ(bg().shadow->readoutLabel()->text(), QStringLiteral("13%"));
    EXPECT_EQ(bg().padding->readoutLabel()->text(), QStringLiteral("25px"));
    EXPECT_EQ(bg().cornerRadius->readoutLabel()->text(), QStringLiteral("0px"));

    // The spy is attached after the first edit, so it counts only the one below. A second signal
    // would mean that the slider, stopped at its maximum, had sent its own value back and
    // overwritten the stored 500.
    QSignalSpy changes(&editor.document(), &VideoEditDocument::projectChanged);
    setBackground([](VideoBackgroundStyle& b) { b.padding = 500; });
    EXPECT_EQ(bg().padding->readoutLabel()->text(), QStringLiteral("500px"));
    EXPECT_EQ(bg().padding->slider()->value(), bg().padding->slider()->maximum());
    EXPECT_EQ(changes.count(), 1) << "showing the clamped slider wrote the project back";
    EXPECT_EQ(editor.document().project().background.padding, 500);

    // The value is multiplied first, then either rounded and given the suffix or put through the
    // format when there is one: 0.72 times 100 gives "72%". The -2.5 case shows that halves move
    // away from zero, to -3, where rounding up would give -2.
    const struct {
        double value;
        std::optional<QString> format;
        const char* suffix;
        double multiplier;
        const char* shown;
    } cases[] = {{27.5, std::nullopt, "pt", 1, "28pt"},           {-2.5, std::nullopt, "px", 1, "-3px"},
                 {0.72, std::nullopt, "%", 100, "72%"},           {0.22, QStringLiteral("%.2f"), "", 1, "0.22"},
                 {0.85, QStringLiteral("%.0f%%"), "", 100, "85%"}, {1.5, QStringLiteral("%.1f×"), "", 1, "1.5×"}};
    // Suffix and expected text are decoded as UTF-8 because the multiplication sign in the last
    // case is not ASCII.
    for (const auto& c : cases)
        EXPECT_EQ(InspectorRows::readout(c.value, c.format, QString::fromUtf8(c.suffix), c.multiplier),
                  QString::fromUtf8(c.shown))
            << c.shown;
}

TEST_F(Inspector, OneSliderStepWritesTheProjectOnceAndKeepsTheSlider)
{
    setBackground([](VideoBackgroundStyle& b) { b.padding = 40; });
    QSignalSpy changes(&editor.document(), &VideoEditDocument::projectChanged);
    QSlider* slider = bg().padding->slider();
    // Noted before the step so that the test can tell an update in place from a rebuild. A rebuild
    // would replace the slider while the user is still holding it.
    const int builds = pane->buildCount();
    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(changes.count(), 1);
    // One step is worth 1.4 pixels of padding. The project keeps the fraction, 41.4, while the
    // readout rounds it to 41.
    EXPECT_NEAR(editor.document().project().background.padding, 40 + 1.4, 0.01);
    EXPECT_EQ(bg().padding->readoutLabel()->text(), QStringLiteral("41px"));
    EXPECT_EQ(pane->buildCount(), builds);
    EXPECT_EQ(bg().padding->slider(), slider);

    bg().aspect->setCurrentIndex(4);
    EXPECT_EQ(editor.document().project().background.aspect, ScreenshotStyle::AspectRatioPreset::r9x16);
    // The count goes on from the slider step, so 2 means that the aspect choice wrote the project
    // exactly once.
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(Inspector, PressingAChipChangesOnlyTheTab)
{
    // Fatal, because the chips are addressed by index further down.
    ASSERT_EQ(pane->chips().size(), 7);
    QStringList titles;
    for (const StudioChipButton* chip : pane->chips())
        titles.append(chip->title());
    EXPECT_EQ(titles, (QStringList{"Background", "Zoom", "Masks", "Pointer & Cam", "Audio & Speed", "Captions",
                                   "Export"}));
    EXPECT_EQ(pane->chips()[0]->size(), StudioChipButton::Size::tab);
    const VideoEditProject before = editor.document().project();
    QSignalSpy changes(&editor.document(), &VideoEditDocument::projectChanged);
    QSignalSpy selections(&editor.selection(), &VideoEditSelection::selectionChanged);

    // The pane has to be on screen for the last check: isVisible is true only when the parents are
    // shown as well.
    pane->show();
    pane->chips()[1]->click();
    EXPECT_EQ(editor.selection().inspectorTab(), Tab::zoom);
    EXPECT_TRUE(pane->chips()[1]->isSelected());
    EXPECT_FALSE(pane->chips()[0]->isSelected());
    // The controls are cleared along with the page, so code that reads them while another tab is
    // open must expect null.
    EXPECT_EQ(pane->backgroundControls().plainButton, nullptr) << "the background page is gone";
    EXPECT_EQ(editor.document().project(), before);
    EXPECT_EQ(changes.count(), 0);
    // The tab is stored in the selection object, yet changing it does not count as a change of the
    // selection.
    EXPECT_EQ(selections.count(), 0);

    // A tab given its content later is built when shown.
    pane->setPageBuilder(Tab::masks, [](StudioInspectorPane&, QVBoxLayout* page) {
        page->addWidget(new QLabel(QStringLiteral("masks page"), page->parentWidget()));
    });
    pane->chips()[2]->click();
    const QList<QLabel*> labels = pane->page()->findChildren<QLabel*>();
    // The search covers all levels of the page, so exactly one label also means that the builder
    // ran once and nothing else put a label there.
    ASSERT_EQ(labels.size(), 1);
    EXPECT_TRUE(labels[0]->isVisible()) << "a page's widgets made while it is on screen stay hidden";
}

TEST_F(Inspector, TheWallpaperSectionAppearsOnceTheLibraryPublishesWithoutASecondLoad)
{
    // The pane asked for the load when it showed the plain row; until it lands there is no section.
    EXPECT_TRUE(library.loaded());
    // Attached before the wait, so the first publication is counted too. At this point loaded() is
    // already true while the items are still empty: it tells that a load was asked for, not that
    // it has landed.
    QSignalSpy published(&library, &WallpaperLibrary::itemsChanged);
    EXPECT_TRUE(library.items().isEmpty());
    EXPECT_EQ(bg().wallpaperSection, nullptr);
    waitForWallpapers();
    ASSERT_NE(bg().wallpaperSection, nullptr);
    EXPECT_EQ(bg().wallpapers.size(), 2);
    EXPECT_EQ(bg().wallpapers[0]->accessibleName(), library.items()[0].name);
    // The rebuild showed the plain row again; the library stays with its one load
    // (a second one it started would have landed once the background work settled).
    settleBackgroundWork();
    // Checked only after the background work has settled; earlier, a second load could still be
    // under way and go unnoticed.
    EXPECT_EQ(published.count(), 1);
    EXPECT_TRUE(library.loaded());
}

TEST(InspectorRowsLayout, ALongLabelWrapsWhileTheControlKeepsItsSlot)
{
    ViewServices views;
    QWidget holder;
    auto* column = new QVBoxLayout(&holder);
    auto* combo = new QComboBox;
    combo->addItem(QStringLiteral("Auto"));
    QWidget* row = labeledRow(QStringLiteral("A rather long label that cannot possibly fit on one line of the inspector"),
                              combo, views.theme);
    column->addWidget(row);
    holder.resize(StudioInspectorPane::paneWidth - 24, 400);
    holder.show();
    // Lays the column out at once, so the sizes below do not depend on when the pending layout
    // event is handled.
    column->activate();
    auto* label = row->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    // The combo's parent is the slot that the row puts around it. Its width must stay at 152
    // however much room the label asks for.
    EXPECT_EQ(combo->parentWidget()->width(), 152);
    // With a line height of 16 the label must be taller than 30: two lines make 32 and pass, one
    // line makes 16 and fails.
    EXPECT_GT(label->height(), 2 * QFontMetrics(label->font()).height() - 2) << "the label did not wrap";
    // A widget's geometry is relative to its parent, so this comparison relies on the label and
    // the slot having the same one.
    EXPECT_LE(label->geometry().right(), combo->parentWidget()->geometry().left());
}

} // namespace StudioInspectorPaneTestFile
