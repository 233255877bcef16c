// The Studio page over a store of the test's own: a handed-over file shows
// with its status line and a painted preview, the status line's hint and
// count, and the tool settings a selected annotation hands on.
#include "screenshot/studio/ScreenshotStudioView.h"
#include "framework/ToolIDs.h"
#include "screenshot/studio/StudioCanvasView.h"
#include "screenshot/studio/StudioStatusLine.h"
#include "StudioFixture.h"

#include "support/ViewServices.h"
#include "ui/drops/DropZone.h"

#include <QPainter>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioPageTestFile {

namespace {

using Kind = ScreenshotAnnotation::ToolKind;

// Builds the page without output actions, as these tests look at what it shows and not at what it
// exports. makePage() is separate from SetUp() so that a test can queue a file in navigation
// before the page exists.
class StudioPage : public StudioFixture {
protected:
    ViewServices view;
    std::unique_ptr<ScreenshotStudioView> page;

    ScreenshotStudioView& makePage()
    {
        makeStore();
        page = std::make_unique<ScreenshotStudioView>(ScreenshotStudioView::Services{
            store.get(), &navigation.nav, captures.get(), &view.theme, &view.l10n});
        page->resize(1000, 900);
        return *page;
    }
    void TearDown() override
    {
        page.reset();
        StudioFixture::TearDown();
    }

    // Each annotation is given the block redaction style, whatever its kind. The selection test
    // uses this to show that a rectangle does not pass that style on.
    static ScreenshotAnnotation annotation(Kind kind, RGBAColor color, double width, bool curved)
    {
        ScreenshotAnnotation made;
        made.id = QUuid::createUuid();
        made.kind = kind;
        made.start = {0.1, 0.1};
        made.end = {0.4, 0.3};
        made.color = color;
        made.lineWidth = width;
        made.isCurvedArrow = curved;
        made.redactStyle = ScreenshotAnnotation::RedactStyle::block;
        return made;
    }
};

// Compares channel by channel and ignores alpha. With a tolerance of 3 and an expected 30, values
// from 27 to 33 pass.
bool near(QColor actual, QColor expected, int tolerance)
{
    return std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance
           && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// Puts the actual colour in the failure message, as a bare true or false would not show how far
// off it was.
std::string describe(QColor colour)
{
    return QStringLiteral("(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).toStdString();
}

} // namespace

TEST_F(StudioPage, AHandedOverFileShowsItsStatusAndThePreviewPaintsIt)
{
    // A border so the centre and the corners differ.
    QImage shot(2000, 1000, QImage::Format_ARGB32_Premultiplied);
    shot.fill(QColor(240, 200, 20));
    // The green area covers x 500 to 1499 and y 250 to 749, leaving yellow all round. The painter
    // is a temporary, so it has finished with the image before the file is written.
    QPainter(&shot).fillRect(QRect(500, 250, 1000, 500), QColor(30, 160, 90));
    const QUrl file = writeImageFile(QStringLiteral("shot-2000x1000.png"), shot);
    // The file is handed over before the page exists, so the page has to pick it up by itself when
    // it appears.
    navigation.nav.openTool(ToolID::screenshot, {file});

    ScreenshotStudioView& shown = makePage();
    shown.show();
    // The file decodes on the pool; until it comes back the empty state shows.
    EXPECT_TRUE(shown.emptyState()->isVisible());
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return store->hasSource();
    }));
    // The pixels are read further down, so the preview render has to be finished and not merely
    // the file loaded.
    ASSERT_TRUE(renderSettles());
    EXPECT_EQ(shown.statusLine()->messageText(), QStringLiteral("Loaded shot-2000x1000.png (2000×1000)"));
    EXPECT_EQ(shown.statusLine()->countText(), QStringLiteral("0 annotations"));
    EXPECT_FALSE(shown.emptyState()->isVisible());
    EXPECT_TRUE(shown.canvas()->isVisible());

    // Showing the page again takes the same hand-over no second time.
    const QUuid imageID = store->sourceImageID();
    // A second load would give the source a new ID, so an unchanged ID shows that the hand-over
    // was used up the first time.
    shown.pageDidAppear();
    settle();
    EXPECT_EQ(store->sourceImageID(), imageID);

    const QImage grabbed = shown.canvas()->grab().toImage();
    const QRectF fitted = shown.canvas()->fittedRect();
    ASSERT_FALSE(fitted.isEmpty());
    // The grab is measured in device pixels and fittedRect() in widget units. On a display with
    // ratio 2, the point (100, 50) is pixel (200, 100) of the grab.
    const double ratio = grabbed.devicePixelRatio();
    const auto pixel = [&](QPointF at) { return grabbed.pixelColor((at * ratio).toPoint()); };
    const QColor centre = pixel(fitted.center());
    EXPECT_TRUE(near(centre, QColor(30, 160, 90), 3)) << describe(centre);
    // Four units inside the corner, to stay clear of the blended edge. The expected colour there
    // is the start of the gradient and not the shot's yellow, because the styled backdrop
    // surrounds the capture.
    const QColor corner = pixel(fitted.topLeft() + QPointF(4, 4));
    const QColor auroraStart = ScreenshotStyle::colors(ScreenshotStyle::GradientPreset::aurora).start.toColor();
    // Wider than the tolerance for the centre, as the gradient has already moved a little away
    // from its start colour at this point.
    EXPECT_TRUE(near(corner, auroraStart, 12)) << describe(corner);
}

TEST_F(StudioPage, TheStatusLineShowsTheMessageElseTheToolsHintAndCountsEveryAnnotation)
{
    ScreenshotStudioView& shown = makePage();
    StudioStatusLine& line = *shown.statusLine();
    EXPECT_EQ(line.countText(), QStringLiteral("0 annotations"));
    // No message is set yet, so the line has to follow the active tool at each change.
    for (const Kind tool : {Kind::select, Kind::crop, Kind::step}) {
        store->tools().setActiveTool(tool);
        EXPECT_EQ(line.messageText(), StudioStatusLine::toolHint(tool));
    }
    store->exportState().setStatusMessage(QStringLiteral("Copied styled PNG"));
    // Changing the tool while a message stands must not replace it; the arrow's hint appears once
    // the message is cleared below.
    store->tools().setActiveTool(Kind::arrow);
    EXPECT_EQ(line.messageText(), QStringLiteral("Copied styled PNG"));
    store->exportState().setStatusMessage(QString());
    EXPECT_EQ(line.messageText(), QStringLiteral("Drag on the screenshot to draw an arrow."));

    ScreenshotDocument document = store->history().document();
    // Three different kinds, a crop among them, so a count that left any of these out would not
    // reach 3.
    document.annotations = {annotation(Kind::step, {}, 4, false), annotation(Kind::crop, {}, 4, false),
                            annotation(Kind::text, {}, 4, false)};
    store->history().setDocument(document);
    EXPECT_EQ(line.countText(), QStringLiteral("3 annotations"));
}

TEST_F(StudioPage, SelectingAnAnnotationHandsItsSettingsToTheToolbarWithoutAnUndoStep)
{
    makePage();
    // Both colours, and the widths 7, 2 and 3, differ from each other, so a value left from an
    // earlier selection cannot pass for the right one.
    const RGBAColor blue{0.1, 0.2, 0.9, 1};
    const RGBAColor green{0.1, 0.8, 0.3, 0.5};
    const ScreenshotAnnotation arrow = annotation(Kind::arrow, blue, 7, true);
    const ScreenshotAnnotation box = annotation(Kind::rectangle, green, 2, false);
    ScreenshotAnnotation redact = annotation(Kind::redact, blue, 3, false);
    ScreenshotDocument document = store->history().document();
    document.annotations = {arrow, box, redact};
    store->history().setDocument(document);
    // Taken after the annotations are in place, so selections alone could change the count from
    // here on.
    const auto undoSteps = store->history().undoStack().size();

    // One selection and the complete tool settings expected after it, including those the
    // selection must leave alone.
    struct Step {
        const char* what;
        QUuid select;
        RGBAColor color;
        double width;
        bool curved;
        ScreenshotAnnotation::RedactStyle redactStyle;
    };
    const auto blur = ScreenshotAnnotation::RedactStyle::blur;
    const auto block = ScreenshotAnnotation::RedactStyle::block;
    // The rows build on each other and must keep their order. The rectangle has curved false and
    // the block style, yet its row expects true from the arrow and the blur that was there at the
    // start, since neither setting applies to it. The redaction has curved false too, but the true
    // from the arrow stays while colour, width and style change.
    const Step steps[] = {
        {"an arrow: colour, width and curve", arrow.id, blue, 7, true, blur},
        {"a rectangle: colour and width only", box.id, green, 2, true, blur},
        {"deselected: nothing changes", QUuid(), green, 2, true, blur},
        {"an id not in the document: nothing changes", QUuid::createUuid(), green, 2, true, blur},
        {"a redaction: its style too", redact.id, blue, 3, true, block},
    };
    for (const Step& step : steps) {
        store->history().setSelectedAnnotationID(step.select);
        EXPECT_EQ(store->tools().activeColor(), step.color) << step.what;
        EXPECT_EQ(store->tools().lineWidth(), step.width) << step.what;
        EXPECT_EQ(store->tools().curvedArrow(), step.curved) << step.what;
        EXPECT_EQ(store->tools().redactStyle(), step.redactStyle) << step.what;
    }
    // Picking up settings is not an edit of the document, so undo must have nothing new to take
    // back.
    EXPECT_EQ(store->history().undoStack().size(), undoSteps);
}

TEST_F(StudioPage, WhileASpilledSourceIsDecodedAgainThePageShowsProgressNotTheDropZone)
{
    ScreenshotStudioView& shown = makePage();
    // Gives drop zone, editor and reload indicator in that order. The page itself is not shown in
    // this test, so isVisible() would be false for all three; isVisibleTo() tells whether each
    // would be visible if the page were.
    const auto state = [&] {
        return std::tuple(shown.emptyState()->isVisibleTo(&shown), shown.editor()->isVisibleTo(&shown),
                          shown.reloadIndicator()->isVisibleTo(&shown));
    };
    EXPECT_EQ(state(), std::tuple(true, false, false));
    store->loadImage(pattern(1440, 900), QStringLiteral("1440×900"));
    EXPECT_EQ(state(), std::tuple(false, true, false));

    // The main window is marked as hidden before the purge, so the store may let go of the picture
    // the page would otherwise be showing.
    navigation.nav.setMainWindowVisible(false);
    purgeCenter.purge(PurgeLevel::aggressive());
    // The purge does not have to finish at once, so events are processed until the decoded image
    // is gone.
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::processEvents();
        return store->sourceImage().isNull();
    }));
    // The heart of the case: the store still has a source although its pixels are gone. A page
    // that looked at the image alone would offer the drop zone and seem to have lost the user's
    // work.
    ASSERT_TRUE(store->hasSource());
    EXPECT_EQ(state(), std::tuple(false, false, true));

    // Shown again, the page has the store decode its file.
    navigation.nav.setMainWindowVisible(true);
    shown.pageDidAppear();
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return !store->sourceImage().isNull();
    }));
    // With the pixels back the editor returns and the indicator goes, the same state as after the
    // first load.
    EXPECT_EQ(state(), std::tuple(false, true, false));
}

} // namespace StudioPageTestFile
