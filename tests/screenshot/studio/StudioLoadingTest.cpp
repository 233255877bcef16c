// How sources come into the Studio store and go out of it.
#include "framework/ToolIDs.h"
#include "StudioFixture.h"

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioLoadingTestFile {

namespace {

using Studio = StudioFixture;

const QString tool = ToolID::screenshot;

// Activation as the page runs it: with what navigation holds for the tool.
void activateFromNavigation(ScreenshotStudioStore& store, const AppNavigation& nav)
{
    // With nothing held for the tool, value() gives an empty list and a null revision, so this can
    // be called at any time, as the end of the clearing test does.
    store.activate(nav.initialFilesByTool().value(tool), nav.initialFilesRevisionByTool().value(tool));
}

// A capture is handed over in memory, so it is in the store as soon as activation returns and no
// wait is needed. Taking it empties the parking place, which is why later activations have nothing
// to load.
TEST_F(Studio, AParkedCaptureIsTakenOnce)
{
    ScreenshotStudioStore& studio = makeStore();
    const QImage capture = pattern(1440, 900);
    captures->openCaptureInStudio(capture);
    activateFromNavigation(studio, navigation.nav);

    // A capture has no file name and goes by its size, so the size appears twice: once as the name
    // and once in the brackets.
    EXPECT_EQ(studio.exportState().statusMessage(), QStringLiteral("Loaded 1440×900 (1440×900)"));
    EXPECT_TRUE(samePixels(studio.sourceImage(), capture));
    EXPECT_TRUE(captures->pendingCapturedImage().isNull());
    EXPECT_EQ(studio.exportState().exportFileName(), QStringLiteral("Brimora-Screenshot"));
    EXPECT_TRUE(studio.sourceBackingURL().isEmpty());

    const QUuid taken = studio.sourceImageID();
    // The message serves as a marker: another load would overwrite it and also give the source a
    // new id. Both ways in are tried, activation and the direct call.
    studio.exportState().setStatusMessage(QStringLiteral("edited"));
    activateFromNavigation(studio, navigation.nav);
    studio.consumePendingCapture();
    EXPECT_EQ(studio.sourceImageID(), taken);
    EXPECT_EQ(studio.exportState().statusMessage(), QStringLiteral("edited"));
}

TEST_F(Studio, AnOpenedFileIsNamedAfterItself)
{
    ScreenshotStudioStore& studio = makeStore();
    const QImage image = pattern(800, 600);
    const QUrl shot = writeImageFile(QStringLiteral("shot.png"), image);
    navigation.nav.openTool(tool, {shot});
    activateFromNavigation(studio, navigation.nav);
    // Unlike a parked capture, a file is decoded in the background, so the source is not there yet
    // when activation returns.
    ASSERT_TRUE(waitUntil([&] { return studio.hasSource(); }));

    EXPECT_EQ(studio.exportState().statusMessage(), QStringLiteral("Loaded shot.png (800×600)"));
    EXPECT_TRUE(samePixels(studio.sourceImage(), image));
    EXPECT_EQ(studio.sourceBackingURL(), shot);
    // The store must not take the user's own file for a temporary one of its making.
    EXPECT_FALSE(studio.sourceBackingIsTemp());
    EXPECT_EQ(studio.exportState().exportFileName(), QStringLiteral("shot"));
}

TEST_F(Studio, ExportNames)
{
    ScreenshotStudioStore& studio = makeStore();
    struct Case {
        QString file; // empty: a capture
        QString exportName;
    };
    // The extension is dropped and a colon becomes a dash, so "a:b.png" gives "a-b". The second
    // row's lower-case prefix leads to the default name, while the capitalised one in the third
    // row is kept. No file at all gives the default too.
    const Case cases[] = {
        {QStringLiteral("My shot.png"), QStringLiteral("My shot")},
        {QStringLiteral("brimora-x.png"), QStringLiteral("Brimora-Screenshot")},
        {QStringLiteral("Brimora-Capture-2024.png"), QStringLiteral("Brimora-Capture-2024")},
        {QStringLiteral("a:b.png"), QStringLiteral("a-b")},
        {QString(), QStringLiteral("Brimora-Screenshot")},
    };
    // All cases load into one store, so each also shows that the name left by the case before is
    // replaced.
    for (const Case& c : cases) {
        const QImage image = pattern(40, 30);
        const QUrl url = c.file.isEmpty() ? QUrl() : writeImageFile(c.file, image);
        studio.loadImage(image, c.file.isEmpty() ? QStringLiteral("40×30") : c.file, url);
        EXPECT_EQ(studio.exportState().exportFileName(), c.exportName) << c.file.toStdString();
    }
}

// A hand-over is known by its revision, not by its files. The test goes through a repeated
// revision, one overtaken by the next, one with an unreadable file and one without files, and
// follows the source id and the message.
TEST_F(Studio, EachHandOverIsTakenOnceAndOnlyItsFirstFile)
{
    ScreenshotStudioStore& studio = makeStore();
    const QUrl a = writeImageFile(QStringLiteral("a.png"), pattern(300, 200));
    const QUrl b = writeImageFile(QStringLiteral("b.png"), pattern(400, 300));
    const QUrl c = writeImageFile(QStringLiteral("c.png"), pattern(500, 400));

    navigation.nav.openTool(tool, {a, b, c});
    activateFromNavigation(studio, navigation.nav);
    settle();
    // Of 300×200, 400×300 and 500×400 just the first is loaded, and settle() has given the other
    // two time to show up if they were going to.
    EXPECT_EQ(studio.exportState().statusMessage(), QStringLiteral("Loaded a.png (300×200)"));

    // The same revision again, even with other files: nothing.
    const QUuid first = studio.sourceImageID();
    studio.activate({b}, navigation.nav.initialFilesRevisionByTool().value(tool));
    settle();
    EXPECT_EQ(studio.sourceImageID(), first);

    // A revision overtaken while its file decodes loads nothing; a broken file neither.
    const QUrl broken = QUrl::fromLocalFile(filesFolder() + QStringLiteral("/broken.png"));
    // Opening it for writing creates an empty file, so the path exists and it is the decoding that
    // fails.
    QFile(broken.toLocalFile()).open(QIODevice::WriteOnly);
    // There is no settle() between these two calls, so c.png is still on its way when the revision
    // for b.png replaces it. Its late result must be dropped, or the older file could win.
    studio.activate({c}, QUuid::createUuid());
    studio.activate({b}, QUuid::createUuid());
    settle();
    EXPECT_EQ(studio.exportState().statusMessage(), QStringLiteral("Loaded b.png (400×300)"));
    const QUuid second = studio.sourceImageID();
    studio.activate({broken}, QUuid::createUuid());
    settle();
    // A file that cannot be read leaves the present source and its message as they were.
    EXPECT_EQ(studio.sourceImageID(), second);
    EXPECT_EQ(studio.exportState().statusMessage(), QStringLiteral("Loaded b.png (400×300)"));

    // A new revision without files still counts, and the parked capture comes in.
    captures->openCaptureInStudio(pattern(64, 48));
    navigation.nav.openTool(tool, {}, QStringLiteral("capture"));
    activateFromNavigation(studio, navigation.nav);
    // Checked without settle(), as the capture comes in during activation itself.
    EXPECT_EQ(studio.exportState().statusMessage(), QStringLiteral("Loaded 64×48 (64×48)"));
}

// Fills every part of the state that the checks look at, then replaces the source and later clears
// it. A new image keeps the style alone; clearing drops the style too and empties both waiting
// places, but leaves the chosen tool.
TEST_F(Studio, ANewSourceKeepsTheStyleAndClearingResetsEverything)
{
    ScreenshotStudioStore& studio = makeStore();
    studio.loadImage(pattern(400, 300), QStringLiteral("first"));
    ScreenshotAnnotation arrow;
    arrow.id = QUuid::createUuid();
    arrow.start = {0.1, 0.1};
    arrow.end = {0.5, 0.5};
    // The document is changed as a copy and set back in one go. The snapshot is pushed before
    // that, so the undo stack has an entry whose loss can be seen.
    ScreenshotDocument edited = studio.history().document();
    edited.style.padding = 12;
    edited.style.windowFrame = ScreenshotStyle::WindowFrame::dark;
    edited.annotations = {arrow};
    edited.cropRect = QRectF(0.1, 0.1, 0.5, 0.5);
    studio.history().pushUndoSnapshot();
    studio.history().setDocument(edited);
    studio.history().setSelectedAnnotationID(arrow.id);
    SmartScreenshotAnalysis found;
    found.lines = {{QUuid::createUuid(), QStringLiteral("hello"), QRectF(0.1, 0.1, 0.2, 0.05)}};
    found.fullText = QStringLiteral("hello");
    studio.results().applySmartAnalysis(found, QStringLiteral("key"), QRectF(0, 0, 1, 1));
    studio.results().setShowOCRDrawer(true);

    studio.loadImage(pattern(500, 400), QStringLiteral("second"));
    EXPECT_EQ(studio.history().document().style, edited.style);
    EXPECT_TRUE(studio.history().document().annotations.isEmpty());
    EXPECT_FALSE(studio.history().document().cropRect);
    // An undo step kept from the first image would bring back annotations and a crop that were
    // made for other content.
    EXPECT_TRUE(studio.history().undoStack().isEmpty());
    EXPECT_TRUE(studio.history().selectedAnnotationID().isNull());
    EXPECT_TRUE(studio.results().recognizedLines().empty());
    EXPECT_TRUE(studio.results().extractedText().isEmpty());
    EXPECT_TRUE(studio.results().lastAnalyzedCropKey().isEmpty());
    EXPECT_FALSE(studio.results().showOCRDrawer());

    // Clearing: the style too, and whatever was waiting to come in.
    navigation.nav.openTool(tool, {writeImageFile(QStringLiteral("waiting.png"), pattern(20, 20))});
    // Now both ways in are occupied, a file in the navigation and a parked capture, and clearing
    // has to empty the two of them.
    captures->openCaptureInStudio(pattern(30, 30));
    // Set to a known value so that the check after clearing shows the tool was left alone.
    studio.tools().setActiveTool(ScreenshotAnnotation::ToolKind::text);
    studio.clearSource();
    EXPECT_FALSE(studio.hasSource());
    // Compared with a freshly made document, so the padding of 12 and the dark window frame have
    // to be gone as well.
    EXPECT_EQ(studio.history().document(), ScreenshotDocument{});
    EXPECT_EQ(studio.exportState().exportFileName(), QStringLiteral("Brimora-Screenshot"));
    EXPECT_TRUE(studio.exportState().statusMessage().isEmpty());
    EXPECT_FALSE(studio.renderedOutput());
    EXPECT_EQ(studio.tools().activeTool(), ScreenshotAnnotation::ToolKind::text);
    // The revision must go along with the files. Were they left behind, the activation below would
    // load waiting.png into the Studio just cleared.
    EXPECT_FALSE(navigation.nav.initialFilesByTool().contains(tool));
    EXPECT_FALSE(navigation.nav.initialFilesRevisionByTool().contains(tool));
    EXPECT_TRUE(captures->pendingCapturedImage().isNull());
    activateFromNavigation(studio, navigation.nav);
    settle();
    EXPECT_FALSE(studio.hasSource());
}

} // namespace

} // namespace StudioLoadingTestFile
