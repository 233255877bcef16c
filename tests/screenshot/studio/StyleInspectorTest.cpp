// The style inspector on the Studio page, driven through its real widgets:
// the undo step each control records, the backdrop tabs and their padding
// rule, Reset Style, the colour picker's coalescing, and the texts it shows.
#include "StudioOutputFixture.h"

#include "screenshot/studio/StyleInspectorRules.h"
#include "screenshot/studio/StyleInspectorWidgets.h"
#include "support/ReviewInEveryLook.h"
#include "ui/controls/ContinuousRange.h"
#include "ui/controls/StudioButton.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTest>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StyleInspectorTestFile {

namespace {

using FillTab = StyleInspectorRules::FillTab;
using Fill = ScreenshotStyle::Fill;

// Reads and writes the style in the store's document, while the tests work the inspector's
// widgets. That covers both directions: a control must change the document, and a changed document
// must update the controls.
class StyleInspector : public StudioOutputFixture {
protected:
    ScreenshotStyle style() const { return store->history().document().style; }
    // Edits a copy of the document and sets it back without a snapshot, so it adds no undo step
    // and the counts in the tests come from the controls alone.
    void setStyle(const std::function<void(ScreenshotStyle&)>& change)
    {
        ScreenshotDocument document = store->history().document();
        change(document.style);
        store->history().setDocument(document);
    }
    // Sends real mouse events, so the button's own click handling runs too.
    void click(QAbstractButton* button) const { QTest::mouseClick(button, Qt::LeftButton); }
    // A drag of the handle as the slider reports it: pressed, moved, released.
    static void drag(QSlider& slider, const QList<int>& positions)
    {
        // Setting the slider down and up makes it report pressed and released, which is what lets
        // the inspector tell one drag from separate changes.
        slider.setSliderDown(true);
        for (int position : positions)
            slider.setSliderPosition(position);
        slider.setSliderDown(false);
    }
};

} // namespace

TEST(StyleInspectorRules, FillTabsValueTextsAndThePaddingRule)
{
    // Each value is scaled, then rounded with halves going up: 0.445 at scale 100 is 44.5 and
    // shows 45%, where rounding halves to even would give 44%.
    const struct {
        double value;
        double scale;
        const char* unit;
        const char* shown;
    } values[] = {{55.5, 1, "px", "56px"}, {0, 1, "px", "0px"}, {140, 1, "px", "140px"}, {0.456, 100, "%", "46%"},
                  {1, 100, "%", "100%"},   {0, 100, "%", "0%"}, {0.445, 100, "%", "45%"}};
    for (const auto& v : values)
        EXPECT_EQ(roundedValueText(v.value, v.scale, QString::fromLatin1(v.unit)),
                  QString::fromLatin1(v.shown));
    // Blur drops its fraction instead of rounding, so 12.9 is 12 and not 13.
    EXPECT_EQ(StyleInspectorRules::blurNumber(12.9), 12);

    ScreenshotStyle style;
    // Only a padding of zero is replaced, by 56; any other value counts as the user's choice and
    // stays.
    style.padding = 0;
    StyleInspectorRules::applyPaddingRule(style);
    EXPECT_EQ(style.padding, 56);
    style.padding = 12;
    StyleInspectorRules::applyPaddingRule(style);
    EXPECT_EQ(style.padding, 12);
}

TEST_F(StyleInspector, OneDragOfASliderIsOneStepAndAKeyPressIsAStepOfItsOwn)
{
    makeLoadedPage();
    QSlider& padding = *inspector().paddingSlider();
    // Slider positions are hundredths of a pixel, so 9050 is a padding of 90.5, which the label
    // rounds to 91px. All four positions fall between one press and one release and make one step.
    drag(padding, {6000, 7000, 8000, 9050});
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(style().padding, 90.5);
    EXPECT_EQ(inspector().paddingValue()->text(), QStringLiteral("91px"));
    store->history().undo();
    EXPECT_EQ(style().padding, 56);

    // A key press comes without a drag around it, so nothing joins the two presses and each
    // records a step.
    QTest::keyClick(&padding, Qt::Key_Right);
    QTest::keyClick(&padding, Qt::Key_Right);
    EXPECT_EQ(undoSteps(), 2);
    // The distance a key moves the slider is left open; only the direction matters here.
    EXPECT_GT(style().padding, 56);

    // The slider stops at its ends.
    padding.setValue(padding.maximum() + 500);
    // QSlider holds values to its range, so the excess of 500 is lost and the padding ends at
    // exactly 140.
    EXPECT_EQ(style().padding, 140);
}

TEST_F(StyleInspector, ShownValuesFollowTheStyle)
{
    makeLoadedPage({2000, 1250});
    setStyle([](ScreenshotStyle& s) {
        s.padding = 55.5;
        s.shadow = 0.456;
        s.backgroundBlur = 12.9;
    });
    EXPECT_EQ(inspector().paddingValue()->text(), QStringLiteral("56px"));
    EXPECT_EQ(inspector().shadowValue()->text(), QStringLiteral("46%"));
    EXPECT_EQ(inspector().blurLabel()->text(), QStringLiteral("Blur 12"));
    // 200 is beyond the slider's end of 140, but the size is worked out from the style and not
    // from the slider: 2000 + 2 × 200 = 2400 and 1250 + 2 × 200 = 1650.
    setStyle([](ScreenshotStyle& s) { s.padding = 200; });
    EXPECT_EQ(inspector().finalSizeLabel()->text(), QStringLiteral("Final: 2400 × 1650 px"));
    EXPECT_FALSE(inspector().finalSizeLabel()->isHidden());
    EXPECT_EQ(inspector().copyAndCloseButton()->text(), QStringLiteral("Copy & Close (Ctrl+Enter)"));

    // Without a source there is no size to state, so the label is hidden.
    store->clearSource();
    EXPECT_TRUE(inspector().finalSizeLabel()->isHidden());
}

TEST_F(StyleInspector, PlainZeroesThePaddingAndTheNextBackdropBringsItBack)
{
    makeLoadedPage();
    // Plain sets the padding to 0, and the next backdrop finds that 0 and applies the padding
    // rule, giving 56. Each click changes both fill and padding, yet two clicks must make two
    // steps: both changes belong to one snapshot.
    click(inspector().tabButton(FillTab::plain));
    EXPECT_EQ(style().fill, Fill::plain());
    EXPECT_EQ(style().padding, 0);
    click(inspector().tabButton(FillTab::solid));
    EXPECT_EQ(style().fill.kind(), Fill::Kind::solid);
    EXPECT_EQ(style().padding, 56);
    EXPECT_EQ(undoSteps(), 2);

    // A padding the user set stays through the other backdrops.
    setStyle([](ScreenshotStyle& s) { s.padding = 12; });
    for (FillTab tab : {FillTab::gradient, FillTab::solid, FillTab::wallpaper, FillTab::gradient}) {
        click(inspector().tabButton(tab));
        EXPECT_EQ(style().padding, 12) << StyleInspectorRules::toString(tab).toStdString();
    }
    // Gradient always sets aurora; Wallpaper with an empty list leaves the fill, shows the hint.
    setStyle([](ScreenshotStyle& s) { s.fill = Fill::gradient(ScreenshotStyle::GradientPreset::dusk); });
    // The fill is dusk beforehand, so the check tells setting aurora apart from merely keeping the
    // gradient already there.
    click(inspector().tabButton(FillTab::gradient));
    EXPECT_EQ(style().fill, Fill::gradient(ScreenshotStyle::GradientPreset::aurora));
    const qsizetype before = undoSteps();
    click(inspector().tabButton(FillTab::wallpaper));
    // The click counts as a step even though the fill stays as it was.
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_EQ(style().fill, Fill::gradient(ScreenshotStyle::GradientPreset::aurora));
    // The shown tab can't be derived from the fill alone: here the fill is a gradient while
    // Wallpaper is selected.
    EXPECT_EQ(inspector().selectedFillTab(), FillTab::wallpaper);
    EXPECT_FALSE(inspector().wallpaperHint()->isHidden());
}

// The tab normally follows the fill when undo changes it. The exception is Wallpaper over a
// gradient, a valid state when no wallpaper has been chosen, so the inspector must not jump away
// from it.
TEST_F(StyleInspector, UndoMovesTheShownTabExceptAWallpaperTabShowingAGradient)
{
    makeLoadedPage();
    click(inspector().tabButton(FillTab::solid));
    ASSERT_EQ(inspector().selectedFillTab(), FillTab::solid);
    store->history().undo();
    EXPECT_EQ(inspector().selectedFillTab(), FillTab::gradient);

    const QString picture = writeImageFile(QStringLiteral("backdrop.png"), pattern(64, 64)).toLocalFile();
    inspector().applyWallpaper(picture);
    click(inspector().tabButton(FillTab::wallpaper));
    // Two undos take back the tab click and then the applied picture, which returns the fill to a
    // gradient.
    store->history().undo();
    store->history().undo();
    EXPECT_EQ(style().fill.kind(), Fill::Kind::gradient);
    EXPECT_EQ(inspector().selectedFillTab(), FillTab::wallpaper);
}

TEST_F(StyleInspector, ResetStyleIsOneStepThatRestoresAllSevenFields)
{
    makeLoadedPage();
    // Every field differs from its default, so a field that the reset forgot would break the
    // comparison with a default style.
    ScreenshotStyle changed;
    changed.fill = Fill::solid({0.95, 0.35, 0.25, 1});
    changed.padding = 12;
    changed.cornerRadius = 3;
    changed.shadow = 0.1;
    changed.backgroundBlur = 7;
    changed.windowFrame = ScreenshotStyle::WindowFrame::dark;
    changed.aspect = ScreenshotStyle::AspectRatioPreset::r1x1;
    setStyle([&](ScreenshotStyle& s) { s = changed; });

    click(inspector().resetStyleButton());
    EXPECT_EQ(style(), ScreenshotStyle{});
    // The seven fields come back in one write; a snapshot for each would leave the user pressing
    // Undo seven times.
    EXPECT_EQ(undoSteps(), 1);
    store->history().undo();
    EXPECT_EQ(style(), changed);
    // A reset of the default style still records its step.
    store->history().redo();
    click(inspector().resetStyleButton());
    // Redo restored the first reset's step, and the second reset adds its own although the style
    // was already the default.
    EXPECT_EQ(undoSteps(), 2);
}

TEST_F(StyleInspector, ChoosingTheFrameAlreadySetRecordsNoStep)
{
    makeLoadedPage();
    QComboBox& frame = *inspector().framePicker();
    ASSERT_EQ(frame.count(), 3);
    EXPECT_EQ(frame.itemText(1), QStringLiteral("macOS Light"));
    // QComboBox emits activated when the user chooses an entry, even the current one, but not when
    // code sets the index. The test therefore emits it by hand, and the handler has to compare
    // before recording.
    frame.activated(0);
    EXPECT_EQ(undoSteps(), 0);
    frame.setCurrentIndex(2);
    frame.activated(2);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(style().windowFrame, ScreenshotStyle::WindowFrame::dark);
    // The picker's current index isn't moved here, so the handler must take its choice from the
    // signal's argument.
    inspector().aspectPicker()->activated(1);
    EXPECT_EQ(style().aspect, ScreenshotStyle::AspectRatioPreset::r16x9);
    EXPECT_EQ(undoSteps(), 2);
}

TEST_F(StyleInspector, PickerChangesCoalesceWithinSixTenthsOfASecondAndASwatchIsOneStep)
{
    makeLoadedPage();
    click(inspector().tabButton(FillTab::solid));
    // The tab click has recorded a step already; later counts are relative to it.
    const qsizetype tab = undoSteps();
    click(inspector().colorWell());
    QColorDialog* picker = inspector().colorDialog();
    ASSERT_NE(picker, nullptr);
    // Not being modal lets the user go on using the inspector, as with the swatch clicked below
    // while the picker is open.
    EXPECT_FALSE(picker->isModal());
    EXPECT_FALSE(picker->testOption(QColorDialog::ShowAlphaChannel));
    QCoreApplication::processEvents(); // the flag raised on opening drops
    EXPECT_EQ(undoSteps(), tab) << "opening the picker records nothing";

    // Each pick comes on a turn of its own, as the user's do.
    const auto pick = [&](QColor color) {
        picker->setCurrentColor(color);
        QCoreApplication::processEvents();
    };
    // The pause keeps the first pick clear of what came before. The second pick follows 500 ms
    // later, inside the 600 ms window, and joins its step; the third follows after 700 ms and
    // starts another.
    advance(1000);
    pick(QColor(10, 20, 30));
    advance(500);
    pick(QColor(40, 50, 60));
    EXPECT_EQ(undoSteps(), tab + 1);
    advance(700);
    pick(QColor(70, 80, 90));
    EXPECT_EQ(undoSteps(), tab + 2);
    EXPECT_EQ(style().fill, Fill::solid(RGBAColor(QColor(70, 80, 90))));

    // A swatch sets its exact colour as one step, and the picker follows without a second.
    StyleSwatchButton* coral = inspector().solidSwatchButtons().last();
    // A long pause, so that the swatch's step can't be taken for part of the last pick.
    advance(5000);
    click(coral);
    QCoreApplication::processEvents();
    EXPECT_EQ(undoSteps(), tab + 3);
    // The picker is set to the same colour but must not write it back. Besides adding a step, a
    // trip through eight-bit colour would turn 0.95 into 242/255, about 0.949, and fail this
    // comparison.
    EXPECT_EQ(style().fill, Fill::solid({0.95, 0.35, 0.25, 1}));
    EXPECT_TRUE(coral->isOutlined());
    EXPECT_EQ(picker->currentColor().rgb(), RGBAColor(0.95, 0.35, 0.25, 1).toColor().rgb());
}

// The flag alone drives the button's text and active look, so it is set both ways without copying
// anything.
TEST_F(StyleInspector, TheCopyButtonConfirmsWhileTheFlagIsUp)
{
    makeLoadedPage();
    store->exportState().setDidCopyExport(true);
    EXPECT_EQ(inspector().copyButton()->text(), QStringLiteral("Copied!"));
    EXPECT_TRUE(inspector().copyButton()->secondaryStyle()->isActive);
    store->exportState().setDidCopyExport(false);
    EXPECT_EQ(inspector().copyButton()->text(), QStringLiteral("Copy Image"));
    EXPECT_FALSE(inspector().copyButton()->secondaryStyle()->isActive);
}

TEST_F(StyleInspector, BackgroundTabTitlesAreWholeAtTheDefaultWindowSizeInBothLanguages)
{
    makeLoadedPage();
    // The page's width in the Studio at its default size.
    page->resize(820, 700);
    // The page has to be shown for its layouts to give the buttons real widths, and events are
    // handled after each language change so that the new titles are laid out before they are
    // measured.
    page->show();
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::vietnamese}) {
        view.l10n.setLanguage(language);
        QCoreApplication::processEvents();
        for (const FillTab tab : StyleInspectorRules::allFillTabs) {
            const FillTabButton* button = inspector().tabButton(tab);
            EXPECT_TRUE(button->shownTitle().whole()) << button->text().toStdString() << " is cut at " << button->width();
        }
    }
    // The lambda names its return type because a plain one would return by value, and a QWidget
    // can't be copied. Four files are expected, one for each look.
    const QStringList written =
        saveReviewInEveryLook(view.theme, view.l10n, QStringLiteral("first-use"), QStringLiteral("style-inspector"),
                              [&]() -> QWidget& { return inspector(); });
    EXPECT_EQ(written.size(), 4);
}

} // namespace StyleInspectorTestFile
