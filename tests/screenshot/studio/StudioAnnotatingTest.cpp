// Annotating on the Studio page: pointer drags on the canvas select, move,
// draw and crop with the store's tool settings, each addition one undo step.
#include "StudioAnnotatingFixture.h"

#include "screenshot/studio/StudioCalloutPrompt.h"

#include <QLineEdit>
#include <QTest>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioAnnotatingTestFile {

namespace {

// Within one source pixel of the 1600 × 1000 capture.
void expectNear(QPointF actual, QPointF expected)
{
    // The pointer helpers go through view coordinates, so a point can come back slightly off. The
    // allowance is 1/1600 = 0.000625 across but 1/1000 = 0.001 down, because the capture is wider
    // than it is high.
    EXPECT_NEAR(actual.x(), expected.x(), 1.0 / 1600) << "x";
    EXPECT_NEAR(actual.y(), expected.y(), 1.0 / 1000) << "y";
}

} // namespace

// Runs the whole path from pointer to document: the tool and settings come from the store, the
// canvas reports the drag, and the result is read back from the history. The count of undo steps
// is checked beside the list, since an addition could be right and still be recorded as two steps
// or none.
TEST_F(StudioAnnotating, PointerDragsDrawWithTheToolSettingsAndEachAdditionIsOneUndoStep)
{
    ScreenshotStudioView& shown = makeLoadedPage();
    shown.annotations().selectTool(Kind::arrow);
    drag({0.1, 0.2}, {0.4, 0.5});
    shown.annotations().selectTool(Kind::rectangle);
    drag({0.5, 0.1}, {0.8, 0.3});
    shown.annotations().selectTool(Kind::step);
    // The step tool needs no drag: a press and release at one point places a marker.
    for (const QPointF point : {QPointF(0.2, 0.7), QPointF(0.3, 0.7), QPointF(0.4, 0.7)})
        click(point);
    // One arrow, one rectangle and three step markers make 1 + 1 + 3 = 5.
    EXPECT_EQ(undoSteps(), 5);
    // Takes back the marker at (0.4, 0.7), leaving four annotations, so the label placed below
    // becomes index 4 and the count returns to 5.
    store->history().undo();
    EXPECT_EQ(undoSteps(), 4);

    // The text tool opens the prompt; "  hi  " and Return place one label.
    shown.annotations().selectTool(Kind::text);
    store->tools().setTextHasBackground(false);
    click({0.6, 0.8});
    StudioCalloutPrompt* prompt = shown.calloutPrompt();
    ASSERT_NE(prompt, nullptr);
    // Focus reaches the field through the event loop, so it is awaited before any key is sent.
    ASSERT_TRUE(waitUntil([&] { return prompt->focusWidget() == prompt->field(); }));
    QTest::keyClicks(prompt->field(), QStringLiteral("  hi  "));
    QTest::keyClick(prompt->field(), Qt::Key_Return);
    // Return switches the prompt's state off at once, while the widget goes away later; hence a
    // direct check here and a wait on the next line.
    EXPECT_FALSE(shown.annotations().showTextPrompt());
    ASSERT_TRUE(waitUntil([&] { return shown.calloutPrompt() == nullptr; }));

    const auto& annotations = store->history().document().annotations;
    ASSERT_EQ(annotations.size(), 5);
    EXPECT_EQ(annotations[0].kind, Kind::arrow);
    expectNear(annotations[0].start, {0.1, 0.2});
    expectNear(annotations[0].end, {0.4, 0.5});
    EXPECT_EQ(annotations[0].color, store->tools().activeColor());
    // Nothing in this test sets a width, so 4.5 is what the tools already held. The label further
    // down must carry the same value.
    EXPECT_EQ(annotations[0].lineWidth, 4.5);
    EXPECT_EQ(annotations[1].kind, Kind::rectangle);
    expectNear(annotations[1].start, {0.5, 0.1});
    expectNear(annotations[1].end, {0.8, 0.3});
    EXPECT_EQ(annotations[2].kind, Kind::step);
    expectNear(annotations[2].start, {0.2, 0.7});
    EXPECT_EQ(annotations[3].kind, Kind::step);
    expectNear(annotations[3].end, {0.3, 0.7});
    const ScreenshotAnnotation& label = annotations[4];
    EXPECT_EQ(label.kind, Kind::text);
    EXPECT_EQ(label.text, QStringLiteral("hi"));
    expectNear(label.start, {0.6, 0.8});
    // A label is a single point, so both ends must be identical, not just near each other.
    EXPECT_EQ(label.start, label.end);
    EXPECT_EQ(label.color, store->tools().activeColor());
    EXPECT_EQ(label.lineWidth, 4.5);
    EXPECT_FALSE(label.hasTextBackground);
    EXPECT_EQ(undoSteps(), 5);
    // Drawing drags only preview; nothing of them stays once released.
    EXPECT_FALSE(shown.canvas()->dragStartNorm());
}

TEST_F(StudioAnnotating, SelectPicksTheTopmostHitAndAnEmptyPressClearsTheSelection)
{
    ScreenshotStudioView& shown = makeLoadedPage();
    // Both boxes share their left edge at x = 0.2 down to y = 0.5, and only this larger one
    // reaches x = 0.6. The list runs from bottom to top, so the second box lies over the first.
    const ScreenshotAnnotation below = box({0.2, 0.2}, {0.6, 0.6});
    const ScreenshotAnnotation above = box({0.2, 0.2}, {0.5, 0.5});
    setAnnotations({below, above});
    shown.annotations().selectTool(Kind::select);

    // On the shared left edge both boxes are hit, and the later one in the list wins.
    click({0.2, 0.3});
    EXPECT_EQ(store->history().selectedAnnotationID(), above.id);
    // The upper box ends at x = 0.5, so x = 0.6 meets only the lower one.
    click({0.6, 0.4});
    EXPECT_EQ(store->history().selectedAnnotationID(), below.id);
    const ScreenshotDocument before = store->history().document();
    // Starts outside both boxes with one still selected. The selection must go, and the drag must
    // not move the box that was selected.
    drag({0.9, 0.9}, {0.7, 0.8});
    EXPECT_TRUE(store->history().selectedAnnotationID().isNull());
    EXPECT_EQ(store->history().document(), before);
    // Neither filling the list through the fixture nor changing the selection counts as an undo
    // step.
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(StudioAnnotating, AMoveStopsAtTheEdgeKeepingItsSizeAndIsOneUndoStepUnlessTiny)
{
    ScreenshotStudioView& shown = makeLoadedPage();
    const ScreenshotAnnotation moved = box({0.5, 0.4}, {0.7, 0.6});
    setAnnotations({moved});
    shown.annotations().selectTool(Kind::select);

    // Normalised points straight in: the pointer goes on past the image's edge.
    shown.annotations().handleCanvasDragChanged({0.5, 0.4});
    // The pointer moves by (0.4, 0.05), which would put the right side at 0.7 + 0.4 = 1.1. The
    // shift across is cut to 0.3, giving 0.8 to 1.0 with the width of 0.2 kept, while the shift
    // down stays at 0.05.
    shown.annotations().handleCanvasDragChanged({0.9, 0.45});
    const ScreenshotAnnotation atEdge = store->history().document().annotations[0];
    EXPECT_EQ(atEdge.end.x(), 1.0);
    EXPECT_NEAR(atEdge.start.x(), 0.8, 1e-12);
    EXPECT_NEAR(atEdge.start.y(), 0.45, 1e-12);
    // The document already shows the move while the drag goes on, but the step is recorded only at
    // release.
    EXPECT_EQ(undoSteps(), 0);
    // A release without a point still commits the move, at the last position reported.
    shown.annotations().handleCanvasDragEnded(std::nullopt);
    EXPECT_EQ(undoSteps(), 1);
    store->history().undo();
    EXPECT_EQ(store->history().document().annotations[0], moved);

    // Released within 0.005 of the press: the shift stays, no step.
    shown.annotations().handleCanvasDragChanged({0.6, 0.5});
    // Undo put the box back at 0.5, so a shift of 0.003 gives the 0.503 expected below.
    shown.annotations().handleCanvasDragChanged({0.603, 0.503});
    shown.annotations().handleCanvasDragEnded(QPointF(0.603, 0.503));
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_NEAR(store->history().document().annotations[0].start.x(), 0.503, 1e-12);
}

TEST_F(StudioAnnotating, ShortDrawingDragsCreateNothingAndSettingsAreReadAtRelease)
{
    ScreenshotStudioView& shown = makeLoadedPage();
    struct Case {
        Kind tool;
        QPointF end;
        qsizetype created;
    };
    // Drag lengths on either side of the limit: 0.009 and the diagonal 0.005 by 0.005 (about
    // 0.007) create nothing, while 0.011 and 0.02 do.
    const Case cases[] = {
        {Kind::arrow, {0.3, 0.3}, 0},      {Kind::arrow, {0.311, 0.3}, 1},  {Kind::rectangle, {0.305, 0.305}, 0},
        {Kind::spotlight, {0.32, 0.3}, 1}, {Kind::redact, {0.3, 0.309}, 0}, {Kind::crop, {0.3, 0.3}, 0},
    };
    for (const Case& c : cases) {
        shown.annotations().selectTool(c.tool);
        const auto before = store->history().document().annotations.size();
        shown.annotations().handleCanvasDragChanged({0.3, 0.3});
        // Changed between press and release, so an annotation built from settings remembered at
        // the press would fail the checks below.
        store->tools().setActiveColor({0.1, 0.2, 0.3, 1});
        store->tools().setLineWidth(9);
        store->tools().setCurvedArrow(true);
        shown.annotations().handleCanvasDragEnded(c.end);
        const auto& annotations = store->history().document().annotations;
        ASSERT_EQ(annotations.size() - before, c.created) << toString(c.tool).toStdString();
        if (c.created) {
            EXPECT_EQ(annotations.last().color, RGBAColor(0.1, 0.2, 0.3, 1));
            EXPECT_EQ(annotations.last().lineWidth, 9);
            EXPECT_TRUE(annotations.last().isCurvedArrow);
        }
        EXPECT_EQ(store->tools().activeTool(), c.tool);
        // Puts different values back before the next case; otherwise its press would already see
        // the release settings and the test would prove nothing.
        store->tools().setActiveColor({0.96, 0.23, 0.25, 1});
        store->tools().setLineWidth(4.5);
        store->tools().setCurvedArrow(false);
    }
    // Only the arrow of 0.011 and the spotlight were created.
    EXPECT_EQ(undoSteps(), 2);
}

TEST_F(StudioAnnotating, ACropNeedsBothSidesAndASecondCropNarrowsTheFirst)
{
    ScreenshotStudioView& shown = makeLoadedPage();
    shown.annotations().selectTool(Kind::crop);
    // A crop of 0.05 by 0.03 is refused, though a drag that long is enough for an arrow. The crop
    // tool stays active for another try.
    drag({0.1, 0.1}, {0.15, 0.13});
    EXPECT_FALSE(store->history().document().cropRect);
    EXPECT_EQ(store->tools().activeTool(), Kind::crop);
    EXPECT_EQ(undoSteps(), 0);

    drag({0.25, 0.25}, {0.75, 0.75});
    ASSERT_TRUE(store->history().document().cropRect);
    const QRectF first = *store->history().document().cropRect;
    EXPECT_NEAR(first.width(), 0.5, 1.0 / 1600);
    EXPECT_NEAR(first.height(), 0.5, 1.0 / 1000);
    // Unlike the drawing tools, a successful crop hands over to select, so the second crop has to
    // choose its tool again.
    EXPECT_EQ(store->tools().activeTool(), Kind::select);
    EXPECT_EQ(undoSteps(), 1);

    // The preview now shows only the crop; every point it maps lies inside it.
    ASSERT_TRUE(renderSettles());
    shown.annotations().selectTool(Kind::crop);
    const QRectF fitted = shown.canvas()->fittedRect();
    // Ends 20 points beyond the preview, where the point is held at the first crop's corner. From
    // 0.5 to 0.75 leaves 0.25 on each side.
    dragView(at({0.5, 0.5}), fitted.bottomRight() + QPointF(20, 20));
    ASSERT_TRUE(store->history().document().cropRect);
    const QRectF second = *store->history().document().cropRect;
    EXPECT_NEAR(second.right(), first.right(), 1e-9);
    EXPECT_NEAR(second.bottom(), first.bottom(), 1e-9);
    // Two pixels are allowed here, since the pointer's start and the first crop's edge can each be
    // off by one.
    EXPECT_NEAR(second.width(), 0.25, 2.0 / 1600);
    EXPECT_NEAR(second.height(), 0.25, 2.0 / 1000);
    EXPECT_EQ(undoSteps(), 2);
}

TEST_F(StudioAnnotating, AHighlightClickSnapsToTheRecognizedLineElseIsASmallSquare)
{
    ScreenshotStudioView& shown = makeLoadedPage();
    shown.annotations().selectTool(Kind::highlight);
    // No text has been recognized yet, so the click falls back to the square of side 0.01.
    shown.annotations().handleCanvasDragChanged({0.5, 0.5});
    shown.annotations().handleCanvasDragEnded(QPointF(0.5, 0.5));
    ASSERT_EQ(store->history().document().annotations.size(), 1);
    const ScreenshotAnnotation plain = store->history().document().annotations[0];
    EXPECT_NEAR(plain.end.x() - plain.start.x(), 0.01, 1e-12);
    EXPECT_NEAR(plain.end.y() - plain.start.y(), 0.01, 1e-12);

    struct Case {
        QRectF line;
        double height;
    };
    // Both lines contain y = 0.2, where the click lands. The first keeps its height of 0.03; the
    // second is only 0.005 high and is raised to 0.015.
    for (const Case& c : {Case{QRectF(0.1, 0.195, 0.5, 0.03), 0.03}, Case{QRectF(0.1, 0.198, 0.5, 0.005), 0.015}}) {
        SmartScreenshotAnalysis found;
        found.lines = {{QUuid::createUuid(), QStringLiteral("total"), c.line}};
        store->results().applySmartAnalysis(found, QStringLiteral("key"), QRectF(0, 0, 1, 1));
        shown.annotations().handleCanvasDragChanged({0.3, 0.2});
        shown.annotations().handleCanvasDragEnded(QPointF(0.3, 0.2));
        const ScreenshotAnnotation snapped = store->history().document().annotations.last();
        // Only the vertical position snaps: the highlight begins at the click, not at the line's
        // left side of 0.1, and is 0.06 wide instead of the line's 0.5.
        EXPECT_NEAR(snapped.start.x(), 0.3, 1e-12);
        EXPECT_NEAR(snapped.start.y(), c.line.top(), 1e-12);
        EXPECT_NEAR(snapped.end.x() - snapped.start.x(), 0.06, 1e-12);
        EXPECT_NEAR(snapped.end.y() - snapped.start.y(), c.height, 1e-12);
    }
}

} // namespace StudioAnnotatingTestFile
