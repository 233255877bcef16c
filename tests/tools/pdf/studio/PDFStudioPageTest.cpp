/*
 * Drives the PDF Studio page as a user would, with clicks, typed text, drops and scripted dialog
 * answers, and compares what the widgets show with what the store holds. Files usually reach the
 * store by a hand-over through navigation, a drop or a direct load, and the tests wait for them
 * before touching the panel. Merging, exporting and splitting go on as jobs, whose output files
 * are counted in the test's home folder. Panels and cards can be replaced when the tab or file
 * changes, so pointers to them are fetched again after such a step.
 */
#include "PDFStudioPageFixture.h"

#include "services/localization/TextFormat.h"
#include "tools/pdf/store/PDFFileInspection.h"
#include "tools/pdf/studio/PDFFileLoadBanner.h"
#include "tools/pdf/studio/PDFMergePanel.h"
#include "tools/pdf/studio/PDFOrganizePanel.h"
#include "tools/pdf/studio/PDFPageGrid.h"
#include "tools/pdf/studio/PDFReorderListCard.h"
#include "tools/pdf/studio/PDFSharedPieces.h"
#include "tools/pdf/studio/PDFTabGrid.h"
#include "tools/pdf/studio/PDFWorkflowTabButton.h"
#include "framework/ByteCountFormatter.h"
#include "ui/controls/StudioButton.h"
#include "ui/pages/MediaStatusBannerCard.h"
#include "ui/controls/StudioIconButton.h"
#include "ui/pages/CapsuleLabel.h"
#include "ui/pages/ElidedLabel.h"
#include "ui/pages/PlainSymbolButton.h"
#include "ui/pages/StatusColors.h"
#include "ui/drops/DropZone.h"

#include "support/ReviewInEveryLook.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PDFStudioPageTestFile {

using PDFStudioPage = PDFStudioPageFixture;
using Part = PDFPageThumbnailCard::Part;

namespace {

// Reads the names from the card and not from the store, so the order compared is the one the list
// works with.
QStringList rowNames(const PDFReorderListCard& card)
{
    QStringList names;
    for (const PDFFileInfo& item : card.items())
        names.append(item.url.fileName());
    return names;
}

} // namespace

TEST_F(PDFStudioPage, HandedOverFilesMergeInListOrder)
{
    const QUrl a = pdf(QStringLiteral("a.pdf"), 3);
    const QUrl b = pdf(QStringLiteral("b.pdf"), 10);
    const QUrl image = photo(QStringLiteral("photo.png"));
    // The hand-over is made before the page exists; the page picks it up when it comes on screen.
    navigation->openTool(QStringLiteral("files.pdf-studio"), {a, b, image});
    const auto page = showPage();

    auto* merge = qobject_cast<PDFMergePanel*>(page->panel());
    ASSERT_NE(merge, nullptr);
    ASSERT_TRUE(waitUntil([&] { return store->inputs().mergeItems().size() == 3; }, 20000));
    EXPECT_EQ(rowNames(*merge->listCard()),
              (QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.pdf"), QStringLiteral("photo.png")}));
    // 3 + 10 pages from the PDFs and one for the photo, as an image counts as a single page.
    EXPECT_EQ(merge->listCard()->heading(), QStringLiteral("3 items · 14 pages"));
    EXPECT_EQ(merge->mergeButton()->text(), QStringLiteral("Merge PDF (14 pages)"));
    EXPECT_TRUE(merge->mergeButton()->isEnabled());

    // The page coming on screen again does not take the same hand-over twice.
    page->hide();
    page->show();
    // Gives anything queued by the second show a chance to run; without it a repeated hand-over
    // could slip past the count below.
    QCoreApplication::processEvents();
    EXPECT_EQ(store->inputs().mergeItems().size(), 3);

    QTest::mouseClick(merge->mergeButton(), Qt::LeftButton);
    // The newest job is the first in the engine's list. The click must already have started it,
    // because the helper returns null for an empty list and does not wait for a job to appear.
    Job* job = lastJobFinished();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->title(), QStringLiteral("Merge 3 PDF files"));
    EXPECT_EQ(job->toolID(), QStringLiteral("files.pdf-studio"));
    ASSERT_EQ(job->state().kind(), Job::State::Kind::completed) << job->state().message().toStdString();
    // The output takes its name from the first file in the list and lands beside it.
    EXPECT_EQ(PDFFixtures::pageCount(file(QStringLiteral("a-merged.pdf"))), 14);

    // The tab ends with the card every tool ends a job with: the file, its size, Show in Files and Open.
    ASSERT_TRUE(waitUntil([&] { return page->resultCard() && page->resultCard()->isVisible(); }));
    const QString merged = file(QStringLiteral("a-merged.pdf"));
    EXPECT_EQ(page->resultCard()->titleLabel()->text(), QStringLiteral("Saved 1 file"));
    EXPECT_EQ(page->resultCard()->filesLabel()->text(),
              QStringLiteral("a-merged.pdf · ") + sharedByteCountFormatter().string(QFileInfo(merged).size())
                  + QStringLiteral(" · 14 pages"));
    // Counted before the click, so the checks below concern the one request this click adds.
    const qsizetype revealed = reveal.requests.size();
    QTest::mouseClick(page->resultCard()->showInFilesButton(), Qt::LeftButton);
    ASSERT_EQ(reveal.requests.size(), revealed + 1);
    EXPECT_EQ(reveal.requests.last(), QList<QUrl>{QUrl::fromLocalFile(merged)});
    // The card is the Merge tab's.
    store->selectTab(PDFStudioTab::compress);
    // On another tab there is no card at all, and the pointer is null. Going back to Merge brings
    // it back, until it is dismissed.
    EXPECT_FALSE(page->resultCard());
    store->selectTab(PDFStudioTab::merge);
    ASSERT_TRUE(page->resultCard());
    QTest::mouseClick(page->resultCard()->dismissButton(), Qt::LeftButton);
    EXPECT_FALSE(page->resultCard());
}

TEST_F(PDFStudioPage, MergeListEditsAndDropsFollowTheList)
{
    const QUrl a = pdf(QStringLiteral("a.pdf"), 2);
    const QUrl b = pdf(QStringLiteral("b.pdf"), 1);
    const QUrl c = photo(QStringLiteral("c.png"));
    const auto page = showPage();
    auto* merge = qobject_cast<PDFMergePanel*>(page->panel());
    ASSERT_NE(merge, nullptr);
    // Empty: the full drop zone only.
    EXPECT_FALSE(merge->listCard()->isVisibleTo(page.get()));
    EXPECT_FALSE(merge->mergeButton()->isVisibleTo(page.get()));

    // Dropped files are queued and inspected later, hence the wait on the store and a second one
    // on the widgets.
    merge->queueDroppedFiles({a});
    ASSERT_TRUE(waitUntil([&] { return store->inputs().mergeItems().size() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return merge->listCard()->isVisible() && merge->mergeButton()->isVisible(); }));
    // One file: the button shows the pages but cannot merge yet; its row cannot move.
    EXPECT_FALSE(merge->mergeButton()->isEnabled());
    EXPECT_EQ(merge->mergeButton()->text(), QStringLiteral("Merge PDF (2 pages)"));
    ASSERT_EQ(merge->listCard()->rows().size(), 1);
    EXPECT_FALSE(merge->listCard()->rows()[0].up->isEnabled());
    EXPECT_FALSE(merge->listCard()->rows()[0].down->isEnabled());

    // The first file is dropped again with two new ones. The list ends with three entries and not
    // four: a file already listed is skipped and keeps its place.
    merge->queueDroppedFiles({a, b, c});
    ASSERT_TRUE(waitUntil([&] { return store->inputs().mergeItems().size() == 3; }));
    PDFReorderListCard* list = merge->listCard();
    EXPECT_EQ(rowNames(*list), (QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.pdf"), QStringLiteral("c.png")}));
    EXPECT_EQ(list->rows()[2].symbol, QStringLiteral("photo"));
    // A photo's row leaves out the page count, although the photo still adds one page to the
    // merge.
    EXPECT_FALSE(list->rows()[2].showsPageCount);
    EXPECT_TRUE(list->rows()[0].showsPageCount);

    // Down on the first row, up on the last, through the buttons.
    QTest::mouseClick(list->rows()[0].down, Qt::LeftButton);
    EXPECT_EQ(rowNames(*list), (QStringList{QStringLiteral("b.pdf"), QStringLiteral("a.pdf"), QStringLiteral("c.png")}));
    // The order was b, a, c; moving the last row up gives b, c, a. The rows are read again after
    // each move, since the entries follow the new order.
    QTest::mouseClick(list->rows()[2].up, Qt::LeftButton);
    EXPECT_EQ(pdfFileURLs(store->inputs().mergeItems()), (QList<QUrl>{b, c, a}));

    // A row's action for a file no longer listed does nothing; remove and clear edit the store.
    list->remove(c);
    EXPECT_EQ(pdfFileURLs(store->inputs().mergeItems()), (QList<QUrl>{b, a}));
    // Row actions name their file by URL and not by position, so a late action for c cannot hit
    // the file that has taken its place.
    list->moveUp(c);
    list->remove(c);
    EXPECT_EQ(pdfFileURLs(store->inputs().mergeItems()), (QList<QUrl>{b, a}));
    QTest::mouseClick(list->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(store->inputs().mergeItems().isEmpty());
    EXPECT_FALSE(merge->mergeButton()->isVisibleTo(page.get()));
}

TEST_F(PDFStudioPage, OrganiseSelectsExportsMovesRemovesAndSplits)
{
    const QUrl report = pdf(QStringLiteral("report.pdf"), 12);
    navigation->openTool(QStringLiteral("files.pdf-studio"), {report}, QStringLiteral("Organize & Split"));
    const auto page = showPage(QSize(900, 1400));
    // Opening the file is asynchronous. The grid exists only once there is an active PDF to show.
    ASSERT_TRUE(waitUntil([&] { return store->activePDF().has_value(); }, 20000));
    auto* organize = qobject_cast<PDFOrganizePanel*>(page->panel());
    ASSERT_NE(organize, nullptr);
    ASSERT_NE(organize->grid(), nullptr);
    // The panel's new widgets are shown on the next turn of the event loop.
    ASSERT_TRUE(waitUntil([&] { return organize->grid()->isVisible(); }));
    EXPECT_TRUE(page->tabButton(PDFStudioTab::organize)->isSelected());

    // No selection: rotate and delete are off, no count, only the two whole-file actions.
    EXPECT_FALSE(organize->button(QStringLiteral("Rotate Selected 90°"))->isEnabled());
    EXPECT_FALSE(organize->button(QStringLiteral("Delete Selected"))->isEnabled());
    EXPECT_FALSE(organize->countLabel()->isVisibleTo(page.get()));
    // Buttons are looked up by their untranslated key, with the %d still in it; the number appears
    // only in the button's text, as in \"Export Selected (3)\" further down.
    EXPECT_FALSE(organize->button(QStringLiteral("Export Selected (%d)"))->isVisibleTo(page.get()));
    // With nothing selected, saving the whole file is the highlighted action. Once pages are
    // selected the highlight goes away again.
    EXPECT_TRUE(organize->button(QStringLiteral("Save All Pages as PDF"))->secondaryStyle()->isActive);

    QTest::keyClicks(organize->rangeField(), QStringLiteral("1-3"));
    QTest::mouseClick(organize->button(QStringLiteral("Select Range")), Qt::LeftButton);
    const QList<PDFPageItem> pages = store->pages();
    // The range typed is 1-based and inclusive, the list 0-based: \"1-3\" selects indexes 0, 1 and
    // 2.
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages[i].isSelected, i < 3) << i;
    EXPECT_EQ(organize->countLabel()->text(), QStringLiteral("3 pages selected"));
    EXPECT_TRUE(organize->countLabel()->isVisibleTo(page.get()));
    StudioButton* exportButton = organize->button(QStringLiteral("Export Selected (%d)"));
    EXPECT_EQ(exportButton->text(), QStringLiteral("Export Selected (3)"));
    EXPECT_FALSE(organize->button(QStringLiteral("Save All Pages as PDF"))->secondaryStyle()->isActive);

    QTest::mouseClick(exportButton, Qt::LeftButton);
    Job* extract = lastJobFinished();
    ASSERT_NE(extract, nullptr);
    EXPECT_EQ(extract->title(), QStringLiteral("Extract 3 pages — report.pdf"));
    ASSERT_EQ(extract->state().kind(), Job::State::Kind::completed) << extract->state().message().toStdString();
    EXPECT_EQ(PDFFixtures::pageCount(file(QStringLiteral("report-extracted.pdf"))), 3);

    // The first page moved right twice: third, badge 3, the same thumbnail.
    QTest::mouseClick(organize->button(QStringLiteral("Clear Selection")), Qt::LeftButton);
    PDFPageGridView* grid = organize->grid();
    // The image must have arrived before it is copied, or the comparison after the moves would be
    // between two empty images.
    ASSERT_TRUE(waitUntil([&] { return store->thumbnailCache().thumbnails().contains(0); }, 20000));
    const QImage firstThumbnail = grid->card(0).image;
    const QUuid first = store->pages()[0].id;
    for (int step = 0; step < 2; ++step) {
        // The page moves one place with each click, so the next click has to go to the card at its
        // new position: position 0 first, then position 1.
        const int position = step;
        const QRectF button = PDFPageThumbnailCard::partRect(grid->cardRect(position), Part::moveRight);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, button.center().toPoint());
    }
    ASSERT_EQ(store->pages()[2].id, first);
    // The original index stays 0 while the badge shows the current position plus one. That lets
    // the thumbnail follow the page when it moves.
    EXPECT_EQ(store->pages()[2].originalIndex, 0);
    EXPECT_EQ(grid->card(2).displayNumber, 3);
    EXPECT_EQ(grid->card(2).image, firstThumbnail);
    // The store and the card data have already changed while the cards are still gliding to their
    // places.
    EXPECT_TRUE(grid->isAnimating());

    // Two pages removed with their cards' buttons, then every page split.
    for (int removed = 0; removed < 2; ++removed) {
        // Both clicks go to position 0, because the next page moves up into it after the first
        // removal. 12 pages become 10.
        const QRectF button = PDFPageThumbnailCard::partRect(grid->cardRect(0), Part::remove);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, button.center().toPoint());
    }
    ASSERT_EQ(store->pages().size(), 10);
    QTest::mouseClick(organize->button(QStringLiteral("Split All Pages")), Qt::LeftButton);
    Job* split = lastJobFinished();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->title(), QStringLiteral("Split 10 pages — report.pdf"));
    ASSERT_EQ(split->state().kind(), Job::State::Kind::completed) << split->state().message().toStdString();
    // The pattern leaves out report-extracted.pdf from the earlier export, so it counts the
    // split's files alone.
    EXPECT_EQ(homeFiles(QStringLiteral("report-page-*.pdf")).size(), 10);
    EXPECT_EQ(split->outputs().size(), 10);
}

TEST_F(PDFStudioPage, CardClicksToggleTurnAndStopAtTheEdges)
{
    const QUrl single = pdf(QStringLiteral("single.pdf"), 1);
    // The tab is chosen before the page is built, so its first panel is the organise panel.
    store->setTab(PDFStudioTab::organize);
    const auto page = showPage();
    store->loadSingleFile(single);
    ASSERT_TRUE(waitUntil([&] { return store->pages().size() == 1; }, 20000));
    auto* organize = qobject_cast<PDFOrganizePanel*>(page->panel());
    ASSERT_TRUE(waitUntil([&] { return organize->grid() != nullptr; }));
    // The panel's new widgets are shown, and the grid laid out to its width, on a later turn of the event loop.
    ASSERT_TRUE(waitUntil([&] { return organize->grid()->isVisible() && organize->grid()->viewport()->width() > 0; }));
    // The clicks below act on the panel once its thumbnail has arrived.
    ASSERT_TRUE(waitUntil(
        [&] {
            return !store->thumbnailCache().isLoadingThumbnails() && !store->thumbnailCache().thumbnails().isEmpty();
        },
        20000));
    PDFPageGridView* grid = organize->grid();
    const QRectF card = grid->cardRect(0);

    // A single page: no moves, no removal, but it turns; a click on the thumbnail's margin selects it.
    EXPECT_FALSE(grid->card(0).isEnabled(Part::moveLeft));
    EXPECT_FALSE(grid->card(0).isEnabled(Part::moveRight));
    EXPECT_FALSE(grid->card(0).isEnabled(Part::remove));
    // The clicks are sent even though the buttons are off: a disabled part must swallow its click
    // and leave the page in place.
    for (const Part part : {Part::moveLeft, Part::moveRight, Part::remove})
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          PDFPageThumbnailCard::partRect(card, part).center().toPoint());
    EXPECT_EQ(store->pages().size(), 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      PDFPageThumbnailCard::partRect(card, Part::rotate).center().toPoint());
    EXPECT_EQ(store->pages()[0].rotationDelta, 90);
    const QRectF area = PDFPageThumbnailCard::thumbnailArea(card);
    // Two units inside the area's corner, clear of the page image, to show that the margin answers
    // a click too.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, (area.topLeft() + QPointF(2, 2)).toPoint());
    EXPECT_TRUE(store->pages()[0].isSelected);

    // A card toggle keeps a range error; Select All clears it.
    store->setPageRangeText(QStringLiteral("7-9"));
    QTest::mouseClick(organize->button(QStringLiteral("Select Range")), Qt::LeftButton);
    ASSERT_TRUE(store->organizeMessage().has_value());
    EXPECT_TRUE(organize->messageLabel()->isVisibleTo(page.get()));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, area.center().toPoint());
    EXPECT_TRUE(store->organizeMessage().has_value());
    QTest::mouseClick(organize->button(QStringLiteral("Select All")), Qt::LeftButton);
    EXPECT_FALSE(store->organizeMessage().has_value());
    // Every page selected: deleting them all is not offered.
    EXPECT_FALSE(organize->button(QStringLiteral("Delete Selected"))->isEnabled());
}

TEST_F(PDFStudioPage, LockedAndEncryptedFilesShowTheirStateAndUnlockNowGoesToProtect)
{
    // The first file needs a password to open. The second has an owner password only, so it opens
    // without one and is merely encrypted; the test tells these two states apart.
    const QUrl locked = protectedPDF(QStringLiteral("locked.pdf"), 2, QStringLiteral("u"), QStringLiteral("o"));
    const QUrl restricted = protectedPDF(QStringLiteral("restricted.pdf"), 2, QString(), QStringLiteral("o"));
    store->setTab(PDFStudioTab::organize);
    const auto page = showPage();
    auto* organize = qobject_cast<PDFOrganizePanel*>(page->panel());
    ASSERT_NE(organize->dropZone(), nullptr);

    // Three files dropped on a one-file zone: only the first opens.
    organize->dropZone()->handleDroppedURLs({locked, restricted, pdf(QStringLiteral("third.pdf"), 1)});
    ASSERT_TRUE(waitUntil([&] { return organize->fileCard() != nullptr; }, 20000));
    EXPECT_EQ(store->activePDF()->url, locked);
    ASSERT_NE(organize->fileCard()->statusCapsule(), nullptr);
    EXPECT_EQ(organize->fileCard()->statusCapsule()->text(), QStringLiteral("Locked"));
    EXPECT_EQ(organize->fileCard()->statusCapsule()->textColor(), StatusColors::orange(ColorScheme::light));
    ASSERT_NE(organize->lockedCard(), nullptr);
    // A locked file has no pages to show: the locked card stands where the grid would be.
    EXPECT_EQ(organize->grid(), nullptr);

    QTest::mouseClick(organize->lockedCard()->unlockButton(), Qt::LeftButton);
    EXPECT_EQ(store->tab(), PDFStudioTab::protect);
    EXPECT_TRUE(store->protection().isUnlockMode());
    EXPECT_TRUE(page->tabButton(PDFStudioTab::protect)->isSelected());

    // Back on organise, another file is chosen through the file card's dialog.
    QTest::mouseClick(page->tabButton(PDFStudioTab::organize), Qt::LeftButton);
    // Going to Protect and back may have built another panel, so the earlier pointer must not be
    // used any longer.
    organize = qobject_cast<PDFOrganizePanel*>(page->panel());
    ASSERT_NE(organize, nullptr);
    ASSERT_NE(organize->fileCard(), nullptr);
    // An empty answer stands for a cancelled dialog: the picker is asked once, and the open file
    // stays as it was.
    picker->answer.reset();
    QTest::mouseClick(organize->fileCard()->chooseButton(), Qt::LeftButton);
    EXPECT_EQ(picker->asked, 1);
    // A load started by mistake would be queued, so pending events run before the active file is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(store->activePDF()->url, locked);
    picker->answer = restricted;
    organize->fileCard()->chooseAnotherPDF();
    // The file card is part of the condition because the lines below use it at once, and it has to
    // belong to the newly opened file.
    ASSERT_TRUE(waitUntil([&] { return store->activePDF()->url == restricted && organize->fileCard(); }, 20000));
    ASSERT_NE(organize->fileCard()->statusCapsule(), nullptr);
    EXPECT_EQ(organize->fileCard()->statusCapsule()->text(), QStringLiteral("Encrypted"));
    EXPECT_EQ(organize->fileCard()->statusCapsule()->textColor(), ToolTheme::forKey(ToolThemeKey::pdfStudio).primary);
    EXPECT_EQ(organize->lockedCard(), nullptr);
    EXPECT_NE(organize->grid(), nullptr);
}

TEST_F(PDFStudioPage, TheBannerShowsTheLoadErrorUntilClosed)
{
    const auto page = showPage();
    EXPECT_FALSE(page->banner()->isVisibleTo(page.get()));
    // The store is given a message that can still be translated, not finished text. This is what
    // lets the banner change language while it is on screen.
    store->inputs().setFileLoadError(pdfCannotOpenMessage(QUrl::fromLocalFile(file(QStringLiteral("broken.pdf")))));
    EXPECT_TRUE(page->banner()->isVisibleTo(page.get()));
    EXPECT_EQ(page->banner()->message(), QStringLiteral("Could not open PDF file: broken.pdf"));
    // It stays on screen, so it follows a change of language.
    l10n.setLanguage(AppLanguage::vietnamese);
    EXPECT_EQ(page->banner()->message(),
              formatText(l10n.localized(QStringLiteral("Could not open PDF file: %@")), {QStringLiteral("broken.pdf")}));
    // The check above takes its text from the same lookup and would also pass if that lookup gave
    // back the English; this one shows that a translation was really used.
    EXPECT_NE(page->banner()->message(), QStringLiteral("Could not open PDF file: broken.pdf"));
    l10n.setLanguage(AppLanguage::english);
    QTest::mouseClick(page->banner()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(store->inputs().fileLoadError().has_value());
    EXPECT_FALSE(page->banner()->isVisibleTo(page.get()));

    // A later failed load shows it again.
    QFile broken(file(QStringLiteral("broken.pdf")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a pdf");
    // Closing writes the bytes to disk, so the loader finds the bad content and not an empty file.
    broken.close();
    store->loadSingleFile(QUrl::fromLocalFile(broken.fileName()));
    EXPECT_TRUE(waitUntil([&] { return page->banner()->isVisibleTo(page.get()); }, 20000));
}

TEST_F(PDFStudioPage, StampPreviewStepsThroughPagesAndPasswordFieldsFollowShowPasswords)
{
    // The preview is built on its own and never shown, so the checks use isHidden, which tells a
    // widget's own state whether or not a window is up.
    PDFStampPagePreview preview(*store, theme, l10n);
    PDFFileInfo file;
    file.pageCount = 1;
    preview.setFile(file);
    EXPECT_TRUE(preview.stepper()->isHidden());
    EXPECT_EQ(preview.boxState(), PDFStampPagePreview::BoxState::loading);
    store->stampPreview().setStampPreviewFailed(true);
    EXPECT_EQ(preview.boxState(), PDFStampPagePreview::BoxState::failed);
    QImage page(20, 30, QImage::Format_RGB32);
    page.fill(Qt::white);
    // An image wins over the failure: the box shows it although the test has not taken the failed
    // flag back.
    preview.setImage(page);
    EXPECT_EQ(preview.boxState(), PDFStampPagePreview::BoxState::image);

    file.pageCount = 2;
    preview.setFile(file);
    // The options come out as a copy, are changed, and go back in one piece, which lets the
    // preview follow the store.
    PDFStampOptions options = store->stampPreview().stampOptions();
    options.enablePageNumbers = true;
    options.skipFirstPage = true;
    store->stampPreview().setStampOptions(options);
    EXPECT_FALSE(preview.stepper()->isHidden());
    EXPECT_EQ(preview.pageLabel()->text(), QStringLiteral("Page 1 / 2"));
    EXPECT_FALSE(preview.previousButton()->isEnabled());
    EXPECT_TRUE(preview.nextButton()->isEnabled());
    // The note belongs to the first page, the one that skipFirstPage leaves without a stamp, and
    // goes away on page 2.
    EXPECT_FALSE(preview.coverNote()->isHidden());
    preview.nextButton()->click();
    // The store counts pages from 0 and the label from 1, so index 1 reads \"Page 2 / 2\".
    EXPECT_EQ(store->stampPreview().stampPreviewPageIndex(), 1);
    EXPECT_EQ(preview.pageLabel()->text(), QStringLiteral("Page 2 / 2"));
    EXPECT_TRUE(preview.previousButton()->isEnabled());
    EXPECT_FALSE(preview.nextButton()->isEnabled());
    EXPECT_TRUE(preview.coverNote()->isHidden());
    // On the last page the button is disabled, and click() on a disabled button does nothing, so
    // the index stays at 1.
    preview.nextButton()->click();
    EXPECT_EQ(store->stampPreview().stampPreviewPageIndex(), 1);

    // The field is tied to one password through a getter, a setter and a change signal of the
    // settings, here those of the user password.
    PDFPasswordField field(QStringLiteral("Open password"), QStringLiteral("Required"), store->protection(),
                           &PDFProtectSettings::userPassword, &PDFProtectSettings::setUserPassword,
                           &PDFProtectSettings::userPasswordChanged, theme);
    QTest::keyClicks(field.field(), QStringLiteral("s3cret"));
    EXPECT_EQ(store->protection().userPassword(), QStringLiteral("s3cret"));
    EXPECT_EQ(field.field()->echoMode(), QLineEdit::Password);
    // Showing passwords changes only how the text is drawn; the text itself must survive switching
    // there and back.
    store->protection().setShowPasswords(true);
    EXPECT_EQ(field.field()->echoMode(), QLineEdit::Normal);
    store->protection().setShowPasswords(false);
    EXPECT_EQ(field.field()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field.field()->text(), QStringLiteral("s3cret"));
}

TEST_F(PDFStudioPage, TheFileCardCountsThePagesLeftAfterADeleteAndAReset)
{
    const QUrl report = pdf(QStringLiteral("three.pdf"), 3);
    store->setTab(PDFStudioTab::organize);
    const auto page = showPage(QSize(820, 700));
    store->loadSingleFile(report);
    ASSERT_TRUE(waitUntil([&] { return store->pages().size() == 3; }, 20000));
    auto* organize = qobject_cast<PDFOrganizePanel*>(page->panel());
    ASSERT_TRUE(waitUntil([&] { return organize->grid() != nullptr && organize->fileCard() != nullptr; }));
    // Waits for thumbnail loading to settle, so the click below meets a grid that is no longer
    // filling up.
    ASSERT_TRUE(waitUntil(
        [&] {
            return !store->thumbnailCache().isLoadingThumbnails() && !store->thumbnailCache().thumbnails().isEmpty();
        },
        20000));
    // Fetches the card on each call, so a card rebuilt after a change is read and not an old one.
    // The page count opens the text, which is why the checks use startsWith.
    const auto detail = [&] { return organize->fileCard()->detailLabel()->text(); };
    EXPECT_TRUE(detail().startsWith(QStringLiteral("3 pages"))) << detail().toStdString();

    PDFPageGridView* grid = organize->grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      PDFPageThumbnailCard::partRect(grid->cardRect(0), Part::remove).center().toPoint());
    ASSERT_EQ(store->pages().size(), 2);
    // No wait here: the card must have the new count as soon as the click returns.
    EXPECT_TRUE(detail().startsWith(QStringLiteral("2 pages"))) << detail().toStdString();
    const QStringList written = saveReviewInEveryLook(theme, l10n, QStringLiteral("first-use"),
                                                      QStringLiteral("pdf-organize-after-delete"),
                                                      [&]() -> QWidget& { return *page; });
    EXPECT_EQ(written.size(), 4);

    // Undone: every page back, and the count with them.
    store->resetPageOrder();
    EXPECT_TRUE(detail().startsWith(QStringLiteral("3 pages"))) << detail().toStdString();
}

} // namespace PDFStudioPageTestFile
