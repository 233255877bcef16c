// The Studio's live preview and its edit history.
#include "StudioFixture.h"

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioRenderingTestFile {

namespace {

using StudioPreview = StudioFixture;
using StudioHistory = StudioFixture;

// Works on its own copy, so the caller's document is unchanged until the result is passed to
// setDocument.
ScreenshotDocument withPadding(ScreenshotDocument document, double padding)
{
    document.style.padding = padding;
    return document;
}

// Counts the published renders to show that changes close together are merged into one, and that a
// changed selection causes exactly one more.
TEST_F(StudioPreview, ABurstOfChangesRendersOnceTheLastDocument)
{
    ScreenshotStudioStore& studio = makeStore();
    studio.loadImage(pattern(800, 600), QStringLiteral("a"));
    ASSERT_TRUE(renderSettles());

    int published = 0;
    // Connected after the first render has settled, so the load itself is not counted.
    QObject::connect(&studio, &ScreenshotStudioStore::renderedOutputChanged, [&] { ++published; });
    for (int i = 1; i <= 10; ++i) {
        // The padding grows from 10 to 100, with only 2 ms between changes, so each one arrives
        // before the render for the one before it is due.
        studio.history().setDocument(withPadding(studio.history().document(), i * 10));
        advance(2);
    }
    ASSERT_TRUE(renderSettles());
    EXPECT_EQ(published, 1);
    // The expected size comes from the current document, padding 100, so a render of an earlier
    // step would not match.
    EXPECT_EQ(studio.renderedOutput()->canvasSize,
              ScreenshotRenderer::outputSize(studio.history().document(), {800, 600}));
    // Equal cache keys mean that both share the same pixels, not merely that they look alike.
    EXPECT_EQ(studio.renderedImage().cacheKey(), studio.renderedOutput()->image.cacheKey());

    // A new selection draws its mark again without an undo step.
    ScreenshotDocument marked = studio.history().document();
    ScreenshotAnnotation box;
    // The selection refers to an annotation by its id, so the box needs one of its own.
    box.id = QUuid::createUuid();
    box.kind = ScreenshotAnnotation::ToolKind::rectangle;
    box.end = {0.5, 0.5};
    marked.annotations = {box};
    studio.history().setDocument(marked);
    ASSERT_TRUE(renderSettles());
    // Taken after the box itself has been rendered, so the difference below comes from the
    // selection alone.
    const int before = published;
    studio.history().setSelectedAnnotationID(box.id);
    ASSERT_TRUE(renderSettles());
    EXPECT_EQ(published, before + 1);
    EXPECT_TRUE(studio.history().undoStack().isEmpty());
}

TEST_F(StudioPreview, ARenderOfAReplacedImageIsNeverPublished)
{
    ScreenshotStudioStore& studio = makeStore();
    studio.loadImage(pattern(800, 600), QStringLiteral("old"));
    advance(ScreenshotStudioStore::renderSettleMs); // the old render is on its way
    studio.loadImage(pattern(640, 480), QStringLiteral("new"));
    // Lets the old work finish without moving the clock on, so the new image's render is not yet
    // due and any output here could only be the old one.
    settle();
    EXPECT_FALSE(studio.renderedOutput());

    ASSERT_TRUE(renderSettles());
    EXPECT_EQ(studio.renderedOutput()->canvasSize,
              ScreenshotRenderer::outputSize(studio.history().document(), {640, 480}));
}

// Runs sources at, just over and well over a width of 1600 and checks when the preview appears,
// its size and its colours, then that it can be made again after a purge.
TEST_F(StudioPreview, LargeSourcesAreDrawnFromAReducedCopyMadeOnce)
{
    ScreenshotStudioStore& studio = makeStore();
    struct Case {
        // Whether the preview is there as soon as loadImage returns, before any render.
        QSize source;
        bool ownPreviewAtLoad;
        QSize preview;
    };
    const Case cases[] = {
        {{1600, 1000}, true, {1600, 1000}},
        {{1601, 1000}, false, {1601, 1000}}, // the first render keeps the source itself
        {{2000, 1000}, false, {1600, 800}},
    };
    for (const Case& c : cases) {
        const QImage source = pattern(c.source.width(), c.source.height());
        studio.loadImage(source, QStringLiteral("x"));
        EXPECT_EQ(!studio.previewSourceImage().isNull(), c.ownPreviewAtLoad) << c.source.width();
        ASSERT_TRUE(renderSettles());
        EXPECT_EQ(studio.previewSourceImage().size(), c.preview);
        if (c.preview == c.source) {
            // The source is shared here, not copied, so a preview of the same size costs no second
            // set of pixels.
            EXPECT_EQ(studio.previewSourceImage().cacheKey(), source.cacheKey());
        }
        // The preview keeps the look of the source: the top-left quadrant's colour.
        const QRectF at = studio.renderedOutput()->imageRectTopLeft;
        const QColor corner = studio.renderedOutput()->image.pixelColor((at.topLeft() + QPointF(30, 30)).toPoint());
        EXPECT_NEAR(corner.red(), 200, 3);
        EXPECT_NEAR(corner.green(), 30, 3);
    }
    // A purge from another tool drops the preview; activation brings it back from the same source.
    const QImage reduced = studio.previewSourceImage();
    studio.handleMemoryPurge(PurgeLevel::soft(QStringLiteral("images.convert")));
    EXPECT_FALSE(studio.renderedOutput());
    EXPECT_TRUE(studio.previewSourceImage().isNull());
    studio.activate({}, {});
    ASSERT_TRUE(renderSettles());
    EXPECT_EQ(studio.previewSourceImage().size(), reduced.size());
}

TEST_F(StudioPreview, TheReducedCopyIsMadeWhileTheRenderWaitsAndAPurgeDropsOneOnItsWay)
{
    ScreenshotStudioStore& studio = makeStore();
    studio.loadImage(pattern(3200, 2000), QStringLiteral("big"));
    // The settle time has not passed, so no render has started; the copy comes all the same.
    settle();
    ASSERT_EQ(studio.previewSourceImage().size(), QSize(1600, 1000));
    EXPECT_FALSE(studio.renderedOutput());
    // The key identifies these very pixels, so finding it again after the render shows that the
    // copy was used and not made a second time.
    const qint64 made = studio.previewSourceImage().cacheKey();
    ASSERT_TRUE(renderSettles());
    EXPECT_EQ(studio.previewSourceImage().cacheKey(), made);

    // A purge while the next source's copy is on its way: none is kept.
    studio.loadImage(pattern(3000, 2000), QStringLiteral("next"));
    studio.handleMemoryPurge(PurgeLevel::soft(QStringLiteral("images.convert")));
    // Gives the copy under way time to arrive. Without this wait the preview would be null simply
    // because nothing had come yet.
    settle();
    EXPECT_TRUE(studio.previewSourceImage().isNull());
    EXPECT_FALSE(studio.renderedOutput());
}

// Each snapshot saves the state before its change, so 45 rounds save the initial padding and then
// 1 to 44.
TEST_F(StudioHistory, FortyStepsDeepAndRedoEndsWithANewChange)
{
    ScreenshotStudioStore& studio = makeStore();
    studio.loadImage(pattern(200, 100), QStringLiteral("a"));
    for (int i = 1; i <= 45; ++i) {
        studio.history().pushUndoSnapshot();
        studio.history().setDocument(withPadding(studio.history().document(), i));
    }
    ASSERT_EQ(studio.history().undoStack().size(), 40);
    // The newest 40 of those states are paddings 5 to 44, so the oldest one left is 5.
    EXPECT_EQ(studio.history().undoStack().first().style.padding, 5);
    while (!studio.history().undoStack().isEmpty())
        studio.history().undo();
    EXPECT_EQ(studio.history().document().style.padding, 5); // the first five states are gone
    // With the stack empty, a further undo changes neither the document nor the redo stack, which
    // holds paddings 6 to 45.
    studio.history().undo();
    EXPECT_EQ(studio.history().document().style.padding, 5);
    EXPECT_EQ(studio.history().redoStack().size(), 40);

    studio.history().redo();
    EXPECT_EQ(studio.history().document().style.padding, 6);
    studio.history().pushUndoSnapshot();
    studio.history().setDocument(withPadding(studio.history().document(), 99));
    EXPECT_TRUE(studio.history().redoStack().isEmpty());
    // The new change emptied the redo stack, so this does nothing and 99 stays.
    studio.history().redo();
    EXPECT_EQ(studio.history().document().style.padding, 99);
}

// Two undo steps tell the cases apart: the first takes back only the padding and keeps the arrow
// selected, the second removes the arrow and must clear its id.
TEST_F(StudioHistory, UndoClearsASelectionWhoseAnnotationGoes)
{
    ScreenshotStudioStore& studio = makeStore();
    studio.loadImage(pattern(200, 100), QStringLiteral("a"));
    ScreenshotAnnotation arrow;
    arrow.id = QUuid::createUuid();
    arrow.end = {0.4, 0.4};

    studio.history().pushUndoSnapshot(); // without the arrow
    ScreenshotDocument withArrow = studio.history().document();
    withArrow.annotations = {arrow};
    studio.history().setDocument(withArrow);
    studio.history().setSelectedAnnotationID(arrow.id);
    studio.history().pushUndoSnapshot(); // with the arrow
    studio.history().setDocument(withPadding(withArrow, 8));

    studio.history().undo();
    EXPECT_EQ(studio.history().selectedAnnotationID(), arrow.id);
    studio.history().undo();
    EXPECT_TRUE(studio.history().document().annotations.isEmpty());
    EXPECT_TRUE(studio.history().selectedAnnotationID().isNull());
}

} // namespace

} // namespace StudioRenderingTestFile
