/*
 * Drives the capture history sheet and its window through real clicks, then checks both the
 * widgets and the store behind them. sheetServices() points a sheet at the fixture's own history,
 * theme, texts and reveal object, so a capture stored with addCapture() shows up as a card whether
 * it came before or after the sheet. Storing, thumbnails, copying and the hand-over to the editor
 * finish later than the call that starts them, so the tests poll with waitUntil() before
 * comparing. Where nothing may happen, holdsFor() watches that the state stays put.
 */
#include "DeliveryFixture.h"

#include "screenshot/capture/CaptureHistoryCard.h"
#include "screenshot/capture/CaptureHistoryGrid.h"
#include "screenshot/capture/CaptureHistorySheetView.h"
#include "screenshot/capture/CaptureHistoryThumbnailView.h"
#include "screenshot/capture/CaptureHistoryWindowController.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioIconButton.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace HistorySheetTestFile {

namespace {

class HistorySheetTest : public DeliveryFixture {
protected:
    // The services are borrowed pointers to fixture members. That holds because a sheet is a local
    // of the test body and dies before the fixture does.
    CaptureHistorySheetView::Services sheetServices()
    {
        CaptureHistorySheetView::Services s;
        s.store = &history;
        s.theme = &views.theme;
        s.l10n = &views.l10n;
        s.reveal = &reveal;
        return s;
    }

    // The edit and done callbacks do nothing here, so tests that watch them build their own sheet
    // or window. The sheet has to be shown, since isVisible() on a child is false while its parent
    // is hidden, and the fixed size decides which cards are in view.
    std::unique_ptr<CaptureHistorySheetView> makeSheet()
    {
        auto sheet = std::make_unique<CaptureHistorySheetView>([](const QImage&, const QString&) {}, [] {},
                                                               sheetServices());
        sheet->resize(680, 470);
        sheet->show();
        return sheet;
    }

    // Takes the id from the front of the list, where the newest item goes, so no other add may be
    // under way. A null id comes back if nothing was stored.
    QUuid addCapture(const QImage& image, const QString& source = QStringLiteral("Area"))
    {
        QFuture<void> added = history.add(image, source);
        EXPECT_TRUE(waitUntil([&] { return added.isFinished(); }));
        return history.items().isEmpty() ? QUuid() : history.items().front().id;
    }

    // The ASSERT leaves this helper and not the calling test: a null button is reported as a
    // failure and the test goes on.
    static void click(QAbstractButton* button)
    {
        ASSERT_TRUE(button);
        button->click();
    }
};

TEST(HistoryGridTest, ColumnsAdaptToTheWidth)
{
    // The expected values follow from cards at least 184 wide with 10 between them: 378 = 184 + 10
    // + 184 just holds two, while 193 holds one. At 500 two cards could be 245 wide but stay at
    // 230, which leaves 500 - 470 = 30, half of it as the left offset of 15. At 100 the card keeps
    // its 184 and is wider than the space.
    const struct {
        int width;
        CaptureHistoryGrid grid;
    } cases[] = {
        {100, {1, 184, 0}},
        {193, {1, 193, 0}},
        {378, {2, 184, 0}},
        {500, {2, 230, 15}},
        {700, {3, 226, 1}},
        {2000, {10, 191, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(captureHistoryGrid(c.width), c.grid) << c.width;
    const CaptureHistoryGrid three = captureHistoryGrid(700);
    // Index 4 in three columns is the second row, second column: x = 1 + 226 + 10 = 237 and y =
    // 150 + 10 = 160.
    EXPECT_EQ(captureHistoryCardFrame(three, 4, 150), QRect(237, 160, 226, 150));
}

TEST_F(HistorySheetTest, EmptyStateThenCardsNewestFirstThenClearAll)
{
    // The sheet is built over an empty store, so the later checks also show that it follows
    // additions while open.
    auto sheet = makeSheet();
    EXPECT_TRUE(sheet->showsEmptyState());
    EXPECT_FALSE(sheet->clearAllButton()->isVisible());
    EXPECT_EQ(sheet->subtitleText(), QStringLiteral("0 recent screenshots stored on disk"));
    EXPECT_EQ(sheet->emptyTitleText(), QStringLiteral("No captures yet"));

    const QUuid first = addCapture(pattern(40, 30));
    const QUuid second = addCapture(pattern(1440, 900));
    EXPECT_FALSE(sheet->showsEmptyState());
    EXPECT_TRUE(sheet->clearAllButton()->isVisible());
    EXPECT_EQ(sheet->subtitleText(), QStringLiteral("2 recent screenshots stored on disk"));
    ASSERT_EQ(sheet->cards().size(), 2);
    EXPECT_EQ(sheet->cards()[0]->item().id, second);
    EXPECT_EQ(sheet->cards()[1]->item().id, first);
    EXPECT_EQ(sheet->cards()[0]->sizeText(), QStringLiteral("1440×900"));
    // Cards in view get their thumbnails.
    EXPECT_TRUE(waitUntil([&] { return !sheet->cards()[0]->thumbnailView()->thumbnail().isNull(); }));
    // The capture is 1440×900, so its width is the longer side and the one reduced to the limit.
    EXPECT_EQ(sheet->cards()[0]->thumbnailView()->thumbnail().width(), CaptureHistoryThumbnailView::maxPixelSize);

    // The path has to be taken now, as the item it comes from is gone after the clearing.
    const QString file = history.filePath(history.items().front());
    click(sheet->clearAllButton());
    EXPECT_TRUE(sheet->showsEmptyState());
    EXPECT_TRUE(sheet->cards().isEmpty());
    EXPECT_TRUE(history.items().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(HistorySheetTest, CopyChecksOnlyAfterTheClipboardHoldsThePictureAndKeepsOneFlag)
{
    const QImage big = pattern(1800, 1200);
    const QUuid a = addCapture(big);
    const QUuid b = addCapture(pattern(50, 40));
    auto sheet = makeSheet();
    // Start from an empty clipboard, or a picture left there earlier could pass for the copied
    // one.
    QApplication::clipboard()->clear();

    // Decodes the PNG bytes actually offered on the clipboard; a null image means that no PNG is
    // there.
    auto clipboardImage = [] {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return data && data->hasFormat(QStringLiteral("image/png"))
                   ? QImage::fromData(data->data(QStringLiteral("image/png")), "PNG")
                   : QImage();
    };
    click(sheet->card(a)->copyButton());
    // The moment the checkmark shows, the picture is already there.
    bool onClipboard = false;
    // The clipboard is read in the very poll that first sees the flag. Waiting for the two
    // separately would let a picture that arrives after the checkmark pass. The conversion is
    // needed because QImage's comparison also looks at the pixel format.
    ASSERT_TRUE(waitUntil([&] {
        if (sheet->copiedID() != a)
            return false;
        onClipboard = clipboardImage().convertToFormat(QImage::Format_RGB32) == big;
        return true;
    }));
    EXPECT_TRUE(onClipboard);
    EXPECT_TRUE(sheet->card(a)->isCopied());
    EXPECT_EQ(sheet->card(a)->copyButton()->symbol(), QStringLiteral("checkmark"));

    // Copying b while a is still marked moves the flag, as the sheet holds a single copied id.
    click(sheet->card(b)->copyButton());
    ASSERT_TRUE(waitUntil([&] { return sheet->copiedID() == b; }));
    QElapsedTimer sinceB;
    sinceB.start();
    EXPECT_EQ(sheet->card(a)->copyButton()->symbol(), QStringLiteral("doc.on.doc"));
    EXPECT_EQ(sheet->card(b)->copyButton()->symbol(), QStringLiteral("checkmark"));
    // a's timer, which ends first, leaves b's flag alone.
    ASSERT_TRUE(waitUntil([&] { return !sheet->copiedID(); }, 5000));
    // The clock starts when the poll notices b's flag, slightly after it was set, so up to 100 ms
    // less than the full time is accepted.
    EXPECT_GE(sinceB.elapsed(), CaptureHistorySheetView::copiedFlagMs - 100);
    EXPECT_EQ(sheet->card(b)->copyButton()->symbol(), QStringLiteral("doc.on.doc"));
}

TEST_F(HistorySheetTest, EditInTheWindowHandsOverAndOpensTheTool)
{
    // Declared before the window controller, which keeps a plain pointer to it, and so destroyed
    // after it.
    auto controller = makeController();
    CaptureHistoryWindowController::Services services{sheetServices(), controller.get()};
    CaptureHistoryWindowController windows(services);
    const QImage image = pattern(64, 48);
    const QUuid id = addCapture(image, QStringLiteral("Window"));

    // The edit button and a click in the middle of the thumbnail must lead to the same result, so
    // both go through one loop.
    const std::function<void(CaptureHistoryCard*)> ways[] = {
        [](CaptureHistoryCard* card) { card->editButton()->click(); },
        [](CaptureHistoryCard* card) {
            QTest::mouseClick(card->thumbnailView(), Qt::LeftButton, {}, card->thumbnailView()->rect().center());
        },
    };
    for (const auto& edit : ways) {
        // Reset what the previous round left: with its picture still pending and the tool still
        // selected, the checks below would pass without a new hand-over.
        controller->takePendingCapturedImage();
        navigation.nav.setSelection(SidebarSelection::home());
        windows.show();
        ASSERT_TRUE(windows.window());
        EXPECT_EQ(windows.window()->windowTitle(), QStringLiteral("Capture History"));
        EXPECT_EQ(windows.window()->size(), QSize(680, 470));
        EXPECT_EQ(windows.window()->minimumSize(), QSize(520, 360));
        // Both rounds hand over the same picture, so only a changed id tells the second delivery
        // from the first.
        const QUuid before = controller->pendingCaptureID();

        edit(windows.sheet()->card(id));
        ASSERT_TRUE(waitUntil([&] { return !controller->pendingCapturedImage().isNull(); }));
        EXPECT_EQ(controller->pendingCapturedImage().convertToFormat(QImage::Format_RGB32), image);
        EXPECT_NE(controller->pendingCaptureID(), before);
        EXPECT_EQ(navigation.nav.selection(), SidebarSelection::tool(QStringLiteral("images.screenshot")));
        EXPECT_TRUE(navigation.nav.isMainWindowVisible());
        // Editing also drops the history window, so windows.sheet() is fetched anew in the next
        // round, after show().
        EXPECT_FALSE(windows.window());
    }
}

TEST_F(HistorySheetTest, CloseBoxKeepsTheWindowAndDoneDropsIt)
{
    // No screenshot controller is needed, as nothing is edited here.
    CaptureHistoryWindowController windows({sheetServices(), nullptr});
    windows.show();
    // A QPointer turns null when its widget is destroyed, which tells a window that is merely
    // hidden from one that is deleted.
    QPointer<QWidget> first = windows.window();
    ASSERT_TRUE(first);
    first->close();
    EXPECT_FALSE(first->isVisible());
    windows.show();
    EXPECT_EQ(windows.window(), first.data());
    EXPECT_TRUE(first->isVisible());

    click(windows.sheet()->doneButton());
    // The controller lets go of the window at once, but the widget lives on until its deferred
    // delete is run.
    EXPECT_FALSE(windows.window());
    // Dropped once the click that asked for it has returned.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    windows.show();
    EXPECT_TRUE(windows.window());
}

TEST_F(HistorySheetTest, MissingFileKeepsItsCardUntilDeleted)
{
    const QUuid kept = addCapture(pattern(30, 30));
    const QUuid gone = addCapture(pattern(20, 20));
    // The newest capture is at the front, so this removes the file of "gone" while the store still
    // lists it.
    QFile::remove(history.filePath(history.items().front()));
    // Filled through a reference by the edit callback, so it is declared before the sheet and
    // outlives it.
    QList<QImage> edited;
    CaptureHistorySheetView sheet([&](const QImage& image, const QString&) { edited.append(image); }, [] {},
                                  sheetServices());
    sheet.resize(680, 470);
    sheet.show();

    ASSERT_TRUE(sheet.card(gone));
    EXPECT_TRUE(waitUntil([&] { return !sheet.card(kept)->thumbnailView()->thumbnail().isNull(); }));
    EXPECT_FALSE(sheet.card(gone)->thumbnailView()->isLoading());
    EXPECT_TRUE(sheet.card(gone)->thumbnailView()->thumbnail().isNull());
    // Edit and Copy find no picture and do nothing.
    sheet.card(gone)->editButton()->click();
    sheet.card(gone)->copyButton()->click();
    // This click comes last on purpose of order: the single picture that arrives must be the 30×30
    // one, which shows that the clicks on "gone" delivered nothing.
    sheet.card(kept)->editButton()->click();
    ASSERT_TRUE(waitUntil([&] { return edited.size() == 1; }));
    EXPECT_EQ(edited.front().size(), QSize(30, 30));
    // Keep watching for a while, since a late result from "gone" would otherwise go unseen.
    EXPECT_TRUE(holdsFor(300, [&] { return edited.size() == 1 && !sheet.copiedID(); }));

    click(sheet.card(gone)->deleteButton());
    EXPECT_FALSE(sheet.card(gone));
    ASSERT_EQ(sheet.cards().size(), 1);
    EXPECT_EQ(history.items().size(), 1);
}

TEST_F(HistorySheetTest, ThumbnailsLoadOnlyForCardsNearTheView)
{
    // 25 captures fill more rows than a sheet 470 high can show, so the last card starts well out
    // of view.
    for (int i = 0; i < 25; ++i)
        addCapture(pattern(80, 60));
    auto sheet = makeSheet();
    CaptureHistoryCard* top = sheet->cards().front();
    CaptureHistoryCard* bottom = sheet->cards().back();
    ASSERT_TRUE(waitUntil([&] { return !top->thumbnailView()->thumbnail().isNull(); }));
    EXPECT_FALSE(bottom->thumbnailView()->isLoading());
    EXPECT_TRUE(bottom->thumbnailView()->thumbnail().isNull());

    auto* scroll = sheet->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    // Scrolling alone has to start the load: nothing is added or resized, and the card is the same
    // object as before.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    EXPECT_TRUE(waitUntil([&] { return !bottom->thumbnailView()->thumbnail().isNull(); }));
}

} // namespace

} // namespace HistorySheetTestFile
