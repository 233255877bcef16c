// Real drags from another X client onto the Studio page: on the canvas the
// first of several images replaces the source and its history, anything that
// does not decode is refused and changes nothing; on the empty state only the
// first image loads, and a broken image leaves it as it was, silently.
#include "screenshot/studio/ScreenshotStudioView.h"
#include "screenshot/studio/StudioCanvasView.h"
#include "StudioFixture.h"

#include "support/ViewServices.h"
#include "support/X11Probe.h"
#include "ui/drops/DesktopDrag.h"
#include "ui/drops/DropZone.h"
#include "ui/drops/StudioFileDropReceiver.h"

#include <QTest>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioPageDropsDesktopTestFile {

namespace {

// Shows the page in a real window and lets a second X client drag files onto it. dropOn() carries
// out one complete drag, and loadEditedImage() prepares the canvas tests with an image, one undo
// step and one annotation.
class StudioPageDropsOnDesktop : public StudioFixture {
protected:
    ViewServices view;
    std::unique_ptr<ScreenshotStudioView> page;
    // Installed as an event filter on the drop target for the length of one drag. Its counts add
    // up over several drags.
    DragWatcher watcher;

    void SetUp() override
    {
        StudioFixture::SetUp();
        X11Probe x11;
        // A fatal failure in SetUp() skips the test body but still runs TearDown(), where
        // resetting a page that was not created does nothing.
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        makeStore();
        page = std::make_unique<ScreenshotStudioView>(ScreenshotStudioView::Services{
            store.get(), &navigation.nav, captures.get(), &view.theme, &view.l10n});
        page->setGeometry(400, 60, 1000, 860);
        page->show();
        // The other client finds its target by screen position, so the window must be on screen
        // before a drag is aimed at it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override
    {
        // The page holds raw pointers to the store, navigation and captures, so it goes before the
        // base class cleans up.
        page.reset();
        StudioFixture::TearDown();
    }

    // Builds the arguments for the dragging client. The text/uri-list format ends each entry with
    // CRLF, the last one included, so two files give two terminated lines.
    QStringList uriList(const QList<QUrl>& files) const
    {
        QString list;
        for (const QUrl& file : files)
            list += file.toString() + QStringLiteral("\r\n");
        return {QStringLiteral("--text"), QStringLiteral("text/uri-list"), list};
    }

    // Drops the files on a widget; the drag is taken while it hovers.
    int dropOn(QWidget* target, const QList<QUrl>& files, std::function<bool()> targeted)
    {
        target->installEventFilter(&watcher);
        // The counts before the drag are kept because the watcher does not start from zero: after
        // one earlier drop, this one is seen when the count goes from 1 to 2.
        const int enteredBefore = watcher.entered;
        const int droppedBefore = watcher.dropped;
        DesktopDragWaits waits;
        // The three conditions let the drag go forward step by step: the pointer has entered, the
        // widget shows itself as the target, the drop has arrived. Letting go too early could test
        // a drop the widget had not yet accepted.
        waits.entered = [&] { return watcher.entered > enteredBefore; };
        waits.targeted = std::move(targeted);
        waits.dropped = [&] { return watcher.dropped > droppedBefore; };
        // Aims at the middle of the widget in screen coordinates, since the other client knows
        // nothing of this window's own.
        const int action = dragFromOtherClient(target->mapToGlobal(target->rect().center()), uriList(files), waits);
        target->removeEventFilter(&watcher);
        // What the drop started has come back.
        for (int round = 0; round < 3; ++round)
            settle();
        // The action as the drag source reports it, which is not proof that the page accepted the
        // content.
        return action;
    }

    void loadEditedImage()
    {
        store->loadImage(pattern(640, 400), QStringLiteral("first.png"));
        // The snapshot comes before the change, so the undo stack holds exactly one step while the
        // document carries the new annotation. The tests rely on both to tell a replaced history
        // from an untouched one.
        store->history().pushUndoSnapshot();
        ScreenshotDocument document = store->history().document();
        ScreenshotAnnotation mark;
        mark.id = QUuid::createUuid();
        mark.end = {0.5, 0.5};
        document.annotations.append(mark);
        store->history().setDocument(document);
        ASSERT_EQ(store->history().undoStack().size(), 1);
        ASSERT_TRUE(page->canvas()->isVisible());
    }
};

} // namespace

TEST_F(StudioPageDropsOnDesktop, TwoImagesOnTheCanvasReplaceTheSourceWithTheFirstAndEmptyTheHistory)
{
    loadEditedImage();
    // Size and colour differ from the first image and from third.png, so the pixel comparison
    // shows which of the three is loaded.
    const QImage second = pattern(300, 200, QColor(10, 200, 220));
    const QList<QUrl> files = {writeImageFile(QStringLiteral("second.png"), second),
                               writeImageFile(QStringLiteral("third.png"), pattern(50, 60))};
    StudioCanvasView* canvas = page->canvas();
    // The hover condition asks the canvas itself, so the drop follows once it shows that it would
    // take the files.
    EXPECT_EQ(dropOn(canvas, files, [&] { return canvas->isCanvasDropTargeted(); }), int(Qt::CopyAction));
    EXPECT_TRUE(samePixels(store->sourceImage(), second));
    EXPECT_EQ(store->exportState().statusMessage(), QStringLiteral("Loaded second.png (300×200)"));
    // The one step from loadEditedImage() is gone: undoing into the previous image's edits would
    // make no sense on the new one.
    EXPECT_TRUE(store->history().undoStack().isEmpty());
    EXPECT_TRUE(store->history().document().annotations.isEmpty());
    // The hover mark must go out with the drop, or the canvas would keep looking like a target.
    EXPECT_FALSE(canvas->isCanvasDropTargeted());
}

TEST_F(StudioPageDropsOnDesktop, WhatDoesNotDecodeIsRefusedOnTheCanvasAndChangesNothing)
{
    loadEditedImage();
    // Image, document and status are copied before the drop, so each can be compared with what is
    // there afterwards.
    const QImage before = store->sourceImage();
    const ScreenshotDocument document = store->history().document();
    const QString status = store->exportState().statusMessage();
    QFile notes(filesFolder() + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture\n");
    notes.close();
    const QUrl notesURL = QUrl::fromLocalFile(notes.fileName());
    StudioCanvasView* canvas = page->canvas();
    // The drag itself is taken (it carries a file); the drop is refused. Qt's
    // drag source reports the last action offered, so the answer is read here.
    dropOn(canvas, {notesURL}, [&] { return canvas->isCanvasDropTargeted(); });
    // Calls the page's handler directly, because its return value is the actual yes or no.
    EXPECT_FALSE(page->handleCanvasDrop({notesURL}));
    // No file of this name was written, so a missing file is refused like one that does not
    // decode.
    EXPECT_FALSE(page->handleCanvasDrop({QUrl::fromLocalFile(filesFolder() + QStringLiteral("/gone.png"))}));
    EXPECT_TRUE(samePixels(store->sourceImage(), before));
    EXPECT_EQ(store->history().document(), document);
    // Still the single step from loadEditedImage(): a refused drop neither clears the history nor
    // adds to it.
    EXPECT_EQ(store->history().undoStack().size(), 1);
    EXPECT_EQ(store->exportState().statusMessage(), status);
}

TEST_F(StudioPageDropsOnDesktop, OnTheEmptyStateOnlyTheFirstOfThreeImagesLoads)
{
    DropZone* zone = page->emptyState();
    // Without a source the page shows the drop zone, and it has to be visible to receive a drag.
    ASSERT_TRUE(zone->isVisible());
    const QImage first = pattern(320, 240, QColor(120, 20, 200));
    const QList<QUrl> files = {writeImageFile(QStringLiteral("one.png"), first),
                               writeImageFile(QStringLiteral("two.png"), pattern(100, 100)),
                               writeImageFile(QStringLiteral("three.jpg"), pattern(90, 90))};
    // The drag goes to the zone's receiver, the widget that takes the files, while the zone
    // reports whether it is targeted.
    dropOn(zone->receiver(), files, [&] { return zone->isReceiverTargeted(); });
    // The image may arrive after the drop has ended, so the test keeps settling until the store
    // has a source.
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return store->hasSource();
    }));
    // The other two files differ in size and colour, so a match means the first file won, whatever
    // order the decodes might end in.
    EXPECT_TRUE(samePixels(store->sourceImage(), first));
    EXPECT_EQ(store->exportState().statusMessage(), QStringLiteral("Loaded one.png (320×240)"));
    EXPECT_FALSE(zone->isVisible());
    EXPECT_TRUE(page->canvas()->isVisible());
}

TEST_F(StudioPageDropsOnDesktop, AnImageThatDoesNotDecodeLeavesTheEmptyStateSilently)
{
    DropZone* zone = page->emptyState();
    // Begins with the eight signature bytes of a PNG and carries on with plain text. Suffix and
    // opening bytes both promise an image, so the failure comes from decoding and not from an
    // earlier check of the type.
    const QString broken = home.writeFile(QStringLiteral("files/broken.png"), "\x89PNG\r\n\x1a\n but no more");
    dropOn(zone->receiver(), {QUrl::fromLocalFile(broken)}, [&] { return zone->isReceiverTargeted(); });
    // dropOn() has already settled several rounds, so a load that was going to succeed would be
    // visible by now.
    EXPECT_FALSE(store->hasSource());
    EXPECT_TRUE(store->exportState().statusMessage().isEmpty());
    // No rejection text either: the zone took the drag, and the failed decode is not reported to
    // the user.
    EXPECT_FALSE(zone->rejectedMessage());
    EXPECT_TRUE(zone->isVisible());
}

} // namespace StudioPageDropsDesktopTestFile
