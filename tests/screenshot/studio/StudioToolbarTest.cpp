// The annotation toolbar and the callout prompt on the Studio page: what the
// options bar shows for the selection and the tool, and the undo steps of its
// option writes, of Clear Annotations, Delete and of text commits.
#include "StudioAnnotatingFixture.h"

#include "screenshot/studio/StudioAnnotationToolbar.h"
#include "screenshot/studio/StudioCalloutPrompt.h"
#include "screenshot/studio/StudioToolbarControls.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioIconButton.h"
#include "ui/icons/StudioIcons.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioToolbarTestFile {

namespace {

// Asks isHidden() rather than isVisible(): a child of a window that isn't on screen is never
// visible, while isHidden() tells only whether this widget itself was hidden.
bool shown(const QWidget* widget) { return !widget->isHidden(); }

} // namespace

// Pins the defaults that a new store gives the bar. Arrow is the active tool, so its Curved option
// shows and the text tool's pill option doesn't. Delete needs a selection and Clear needs
// annotations, so both are hidden, while Undo stays in place and is only disabled.
TEST_F(StudioAnnotating, AFreshStoreShowsArrowTheRedSwatchSizeFourAndCurvedOff)
{
    StudioAnnotationToolbar& bar = *makeLoadedPage().toolbar();
    // Goes through every kind, so a second selected button would fail as surely as a missing one.
    for (const Kind kind : ScreenshotAnnotation::allToolKinds)
        EXPECT_EQ(bar.toolButton(kind)->isSelected(), kind == Kind::arrow) << toString(kind).toStdString();
    // The flags are compared as one list, which also fixes the number of swatches at eight and the
    // order they come in.
    QList<bool> current;
    for (const StudioColorSwatch* swatch : bar.swatches())
        current.append(swatch->isCurrent());
    EXPECT_EQ(current, QList<bool>({true, false, false, false, false, false, false, false}));
    // The width behind this label is 4.5, as the slider test below finds on an equally fresh page
    // (slider value 9). The label drops the half.
    EXPECT_EQ(bar.sizeLabel()->text(), QStringLiteral("Size 4"));
    EXPECT_TRUE(shown(bar.curvedToggle()));
    EXPECT_FALSE(bar.curvedToggle()->isChecked());
    EXPECT_FALSE(shown(bar.pillToggle()));
    EXPECT_FALSE(shown(bar.deleteButton()));
    EXPECT_FALSE(shown(bar.clearButton()));
    EXPECT_FALSE(bar.undoButton()->isEnabled());
    EXPECT_EQ(bar.toolButton(Kind::rectangle)->titleText(), QStringLiteral("Box"));
    EXPECT_EQ(bar.toolButton(Kind::rectangle)->helpText(), QStringLiteral("Box (R)"));
    EXPECT_EQ(bar.undoButton()->helpText(), QStringLiteral("Undo (Ctrl+Z)"));
    EXPECT_EQ(bar.redoButton()->helpText(), QStringLiteral("Redo (Shift+Ctrl+Z)"));
}

// Collects the symbol names the buttons really use and asks for each drawing. A name without one
// would come back as a null image, and the failure message prints that name.
TEST_F(StudioAnnotating, EverySymbolOfTheToolbarHasADrawing)
{
    StudioAnnotationToolbar& bar = *makeLoadedPage().toolbar();
    QStringList symbols{bar.undoButton()->symbol(), bar.redoButton()->symbol(), bar.clearButton()->symbol()};
    for (const Kind kind : ScreenshotAnnotation::allToolKinds)
        symbols.append(StudioTools::symbol(kind));
    symbols.append(bar.editTextButton()->symbol());
    for (const QString& symbol : symbols)
        EXPECT_FALSE(StudioIcons::image(symbol, 24, Qt::black, false).isNull()) << symbol.toStdString();
}

// The options bar has two sources, the active tool and the selected annotation, and this test sets
// them against each other. The text tool stays active while a rectangle is selected, so showing
// the tool's options by mistake would be noticed.
TEST_F(StudioAnnotating, TheOptionsFollowTheSelectedKindAndOnlySelectKeepsTheSelection)
{
    ScreenshotStudioView& page = makeLoadedPage();
    StudioAnnotationToolbar& bar = *page.toolbar();
    const ScreenshotAnnotation rectangle = box({0.1, 0.1}, {0.3, 0.3});
    ScreenshotAnnotation label = made(Kind::text, {0.5, 0.5}, {0.5, 0.5});
    label.text = QStringLiteral("old");
    setAnnotations({rectangle, label});

    // With nothing selected the tool decides: the pill option applies to the next label, but Edit
    // Text needs an existing one.
    page.annotations().selectTool(Kind::text);
    EXPECT_TRUE(shown(bar.pillToggle()));
    EXPECT_FALSE(shown(bar.editTextButton()));
    // From here the selection decides, although the text tool is still active.
    store->history().setSelectedAnnotationID(rectangle.id);
    EXPECT_TRUE(shown(bar.widthSlider()));
    EXPECT_TRUE(shown(bar.deleteButton()));
    EXPECT_TRUE(shown(bar.swatches().first()));
    // The casts give the initializer list a single element type.
    for (const QWidget* absent : {static_cast<QWidget*>(bar.pillToggle()), static_cast<QWidget*>(bar.editTextButton()),
                                  static_cast<QWidget*>(bar.curvedToggle())})
        EXPECT_FALSE(shown(absent));
    store->history().setSelectedAnnotationID(label.id);
    EXPECT_TRUE(shown(bar.editTextButton()));

    // Select works on what is already selected, so it must keep the label; a drawing tool starts
    // something new and drops the selection, which also hides Delete.
    bar.toolButton(Kind::select)->click();
    EXPECT_EQ(store->history().selectedAnnotationID(), label.id);
    bar.toolButton(Kind::rectangle)->click();
    EXPECT_TRUE(store->history().selectedAnnotationID().isNull());
    EXPECT_FALSE(shown(bar.deleteButton()));
    // Choosing tools and changing the selection must leave no undo steps, or Undo would appear to
    // do nothing.
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(StudioAnnotating, OptionWritesAreOneUndoStepWithASelectionAndNoneWithout)
{
    ScreenshotStudioView& page = makeLoadedPage();
    StudioAnnotationToolbar& bar = *page.toolbar();
    const ScreenshotAnnotation arrow = made(Kind::arrow, {0.1, 0.1}, {0.4, 0.4});
    setAnnotations({arrow});
    // Slider values are half points: 9 is a width of 4.5 and 16 is 8. Pressing first and releasing
    // last makes the seven values 10 to 16 one drag. The tool width must be 4.5 on entry for the
    // first check to hold.
    const auto slideTo8 = [&] {
        QSlider& slider = *bar.widthSlider();
        EXPECT_EQ(slider.value(), 9); // 4.5
        slider.setSliderDown(true);
        for (int halfSteps = 10; halfSteps <= 16; ++halfSteps)
            slider.setValue(halfSteps);
        slider.setSliderDown(false);
    };

    // Without a selection only the tool settings change.
    slideTo8();
    // Like the width, a colour picked with nothing selected must not reach the arrow in the
    // document or record a step.
    bar.swatches().first()->click();
    EXPECT_EQ(store->tools().lineWidth(), 8);
    EXPECT_EQ(undoSteps(), 0);

    store->history().setSelectedAnnotationID(arrow.id);
    // The first drag left the tool width at 8, so it is put back for the helper. The slider then
    // reads 9 although the selected arrow is 4 wide: it follows the tool, not the annotation.
    store->tools().setLineWidth(4.5);
    slideTo8();
    // Seven value changes, one step: the snapshot belongs to the drag and not to each value.
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(store->history().document().annotations[0].lineWidth, 8);
    EXPECT_EQ(bar.sizeLabel()->text(), QStringLiteral("Size 8"));
    // The current colour again is still a step.
    bar.swatches().first()->click();
    EXPECT_EQ(undoSteps(), 2);
    bar.curvedToggle()->click();
    EXPECT_TRUE(store->history().document().annotations[0].isCurvedArrow);
    EXPECT_EQ(undoSteps(), 3);
    // The three steps are width, colour and curve. Two undos take back the curve and the colour,
    // so the width is still 8; the third takes back the whole drag and returns the arrow's own 4,
    // not the tool's 4.5.
    store->history().undo();
    store->history().undo();
    EXPECT_EQ(store->history().document().annotations[0].lineWidth, 8);
    store->history().undo();
    EXPECT_EQ(store->history().document().annotations[0].lineWidth, 4);
}

TEST_F(StudioAnnotating, ClearAnnotationsAndDeleteAreEachUndoneByOneUndo)
{
    ScreenshotStudioView& page = makeLoadedPage();
    StudioAnnotationToolbar& bar = *page.toolbar();
    const ScreenshotAnnotation first = box({0.1, 0.1}, {0.3, 0.3});
    const ScreenshotAnnotation second = box({0.5, 0.5}, {0.7, 0.7});
    // This copy is kept as the reference. Each action below is followed by one undo and a
    // comparison with the entire document, so every part starts from the same state and a leftover
    // change in any field would show.
    ScreenshotDocument document = store->history().document();
    document.annotations = {first, second};
    document.cropRect = QRectF(0.1, 0.1, 0.8, 0.8);
    store->history().setDocument(document);
    EXPECT_TRUE(shown(bar.clearButton()));
    EXPECT_TRUE(shown(bar.resetCropButton()));

    store->history().setSelectedAnnotationID(second.id);
    bar.deleteButton()->click();
    EXPECT_EQ(store->history().document().annotations, QList<ScreenshotAnnotation>({first}));
    // The selection must go with the annotation, or it would name an id that is no longer in the
    // document.
    EXPECT_TRUE(store->history().selectedAnnotationID().isNull());
    store->history().undo();
    EXPECT_EQ(store->history().document(), document);

    bar.clearButton()->click();
    EXPECT_TRUE(store->history().document().annotations.isEmpty());
    // Clear removes annotations only; the crop has a reset button of its own.
    EXPECT_EQ(store->history().document().cropRect, document.cropRect);
    EXPECT_FALSE(shown(bar.clearButton()));
    store->history().undo();
    EXPECT_EQ(store->history().document(), document);

    bar.resetCropButton()->click();
    EXPECT_FALSE(store->history().document().cropRect);
    EXPECT_FALSE(shown(bar.resetCropButton()));
    store->history().undo();
    EXPECT_EQ(store->history().document(), document);
}

TEST_F(StudioAnnotating, TheCalloutPromptAddsUpdatesOrLeavesTheDocumentAsItWas)
{
    ScreenshotStudioView& page = makeLoadedPage();
    page.annotations().selectTool(Kind::text);
    // A drag that changes and ends at the same point stands for a click, which opens the prompt
    // with the text tool. The result can be null, so callers assert before using it.
    const auto openAt = [&](QPointF point) {
        page.annotations().handleCanvasDragChanged(point);
        page.annotations().handleCanvasDragEnded(point);
        return page.calloutPrompt();
    };

    StudioCalloutPrompt* prompt = openAt({0.4, 0.4});
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->titleLabel()->text(), QStringLiteral("Add Annotation Text"));
    EXPECT_EQ(prompt->confirmButton()->text(), QStringLiteral("Add"));
    // Blank text: nothing is made and the prompt closes.
    QTest::keyClicks(prompt->field(), QStringLiteral("   "));
    prompt->confirmButton()->click();
    EXPECT_FALSE(page.annotations().showTextPrompt());
    EXPECT_TRUE(store->history().document().annotations.isEmpty());
    EXPECT_EQ(undoSteps(), 0);

    // Typed, then dismissed: by Cancel, or by Escape.
    for (const bool escape : {false, true}) {
        prompt = openAt({0.4, 0.4});
        ASSERT_NE(prompt, nullptr);
        // An empty field shows that the text typed into a dismissed prompt isn't carried over to
        // the next one.
        EXPECT_TRUE(prompt->field()->text().isEmpty());
        QTest::keyClicks(prompt->field(), QStringLiteral("gone"));
        if (escape)
            QTest::keyClick(prompt->field(), Qt::Key_Escape);
        else
            prompt->cancelButton()->click();
        EXPECT_FALSE(page.annotations().showTextPrompt());
        EXPECT_TRUE(store->history().document().annotations.isEmpty());
        // The flag drops at once, but the prompt widget may go only after events are handled,
        // hence the wait before another is opened.
        ASSERT_TRUE(waitUntil([&] { return page.calloutPrompt() == nullptr; }));
    }

    ScreenshotAnnotation label = made(Kind::text, {0.2, 0.3}, {0.2, 0.3});
    label.text = QStringLiteral("old");
    label.lineWidth = 7;
    setAnnotations({label});
    // Colour, background and width are set on the tools before editing so that the result tells
    // their origin: an update takes colour and background from the tools, but keeps the label's
    // position and its width of 7, not 3.
    store->tools().setActiveColor(StudioTools::palette()[4]);
    store->tools().setTextHasBackground(false);
    store->tools().setLineWidth(3);
    page.annotations().beginEditingText(label);
    prompt = page.calloutPrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->titleLabel()->text(), QStringLiteral("Edit Text"));
    EXPECT_EQ(prompt->confirmButton()->text(), QStringLiteral("Update"));
    EXPECT_EQ(prompt->field()->text(), QStringLiteral("old"));
    // An emptied field must not blank or remove the label: Return closes the prompt, keeps "old"
    // and records no step.
    prompt->field()->clear();
    QTest::keyClick(prompt->field(), Qt::Key_Return);
    EXPECT_EQ(store->history().document().annotations[0].text, QStringLiteral("old"));
    EXPECT_EQ(undoSteps(), 0);
    ASSERT_TRUE(waitUntil([&] { return page.calloutPrompt() == nullptr; }));

    page.annotations().beginEditingText(label);
    prompt = page.calloutPrompt();
    ASSERT_NE(prompt, nullptr);
    prompt->field()->clear();
    // The surrounding spaces are trimmed on commit, so " new " is stored as "new".
    QTest::keyClicks(prompt->field(), QStringLiteral(" new "));
    QTest::keyClick(prompt->field(), Qt::Key_Return);
    ASSERT_EQ(store->history().document().annotations.size(), 1);
    const ScreenshotAnnotation edited = store->history().document().annotations[0];
    EXPECT_EQ(edited.text, QStringLiteral("new"));
    EXPECT_EQ(edited.color, StudioTools::palette()[4]);
    EXPECT_FALSE(edited.hasTextBackground);
    EXPECT_EQ(edited.start, label.start);
    EXPECT_EQ(edited.lineWidth, 7);
    // Return committed once: one step, and no second label.
    EXPECT_EQ(undoSteps(), 1);
}

} // namespace StudioToolbarTestFile
