// The recognised-text drawer on the Studio page: when the OCR button reuses a
// smart scan, lines recognised inside a crop, Save .TXT and Copy Text, the
// text capture's recognition, and how the drawer goes away.
#include "StudioAnnotatingFixture.h"

#include "framework/ToolIDs.h"
#include "framework/jobs/Artifact.h"
#include "framework/jobs/JobEngine.h"
#include "screenshot/studio/AnalysisRegion.h"
#include "screenshot/studio/StudioAnnotationToolbar.h"
#include "screenshot/studio/StudioRecognizedTextDrawer.h"
#include "support/IgnoredReveal.h"
#include "ui/controls/StudioButton.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QPlainTextEdit>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioRecognizedTextTestFile {

namespace {

// Lines of black words on white, one every 120 pixels from y = 90.
QImage textPage(QSize size, const QStringList& lines)
{
    // Both the image and the font size are fixed in pixels, so tests can work out where a line
    // lies: the third baseline is at 90 + 2 × 120 = 330.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The point given to drawText is the baseline, so the words rise above that y and only
    // descenders fall below it. An empty list leaves a plain white page, which serves as the
    // capture without text.
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(QPoint(60, 90 + int(i) * 120), lines[i]);
    return image;
}

// Adds helpers that fill the Studio page with painted words and set a crop, so that the tests can
// follow recognised text from the store to the drawer, the clipboard and the saved files.
class StudioRecognizedText : public StudioAnnotating {
protected:
    // Replaces the image of the loaded page with the given one and lets its render finish before a
    // test goes on. It uses EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    ScreenshotStudioView& loadText(const QImage& image)
    {
        ScreenshotStudioView& shown = makeLoadedPage();
        store->loadImage(image, QStringLiteral("text.png"));
        EXPECT_TRUE(renderSettles());
        return shown;
    }
    // The crop is in fractions of the whole image, not pixels. The document is copied, changed and
    // set back through the history, without an undo snapshot.
    void setCrop(QRectF crop) const
    {
        ScreenshotDocument document = store->history().document();
        document.cropRect = crop;
        store->history().setDocument(document);
    }
    // Counts the text the store holds at the time of the call, so it is only meaningful once
    // recognition has delivered its result.
    QString recognizedMessage() const
    {
        return QStringLiteral("Recognized %1 characters.").arg(characterCount(store->results().extractedText()));
    }
};

} // namespace

// Uses the analyzer's count of line recognitions to tell reuse from a new read: it stays 0 while
// the scanned region matches and becomes 1 once a crop changes the region.
TEST_F(StudioRecognizedText, OCRReusesTheSmartScanOfTheSameRegionAndReadsACropAgain)
{
    const QImage image = textPage({1200, 600}, {QStringLiteral("Quarterly report draft"),
                                                QStringLiteral("Shipping address confirmed"),
                                                QStringLiteral("Invoice number 4521"), QStringLiteral("Thank you")});
    ScreenshotStudioView& page = loadText(image);
    store->setAutoSmartScanEnabled(true);
    advance(ScreenshotStudioStore::smartAnalysisDelayMs);
    // The key is filled in when a scan's result is applied, so a key that is no longer empty means
    // the lines below belong to a finished scan.
    ASSERT_TRUE(waitUntil([&] { return !store->results().lastAnalyzedCropKey().isEmpty(); }, 120000));
    // A scan without lines would not be reused, and the check of the OCR button would then fail
    // for another reason.
    ASSERT_FALSE(store->results().recognizedLines().empty());

    page.toolbar()->ocrButton()->click();
    // Nothing is waited for here: with lines to reuse, the click opens the drawer before it
    // returns.
    EXPECT_TRUE(store->results().showOCRDrawer());
    EXPECT_TRUE(page.toolbar()->ocrButton()->secondaryStyle()->isActive);
    EXPECT_EQ(store->exportState().statusMessage(), recognizedMessage());
    EXPECT_EQ(analyzer.lines(), 0) << "the scan's lines were reused";

    // The drawer has to be closed first, or the wait after the next click would succeed at once on
    // the old result.
    page.recognizedText().closeRecognizedText();
    // The crop begins at 0.45 × 600 = 270 pixels. The second baseline, 210, lies above it and the
    // third, 330, below, so only the last two lines are inside and no word is cut.
    const QRectF crop(0, 0.45, 1, 0.55);
    setCrop(crop);
    page.toolbar()->ocrButton()->click();
    ASSERT_TRUE(waitUntil([&] { return store->results().showOCRDrawer(); }, 120000));
    EXPECT_EQ(analyzer.lines(), 1);
    ASSERT_FALSE(store->results().recognizedLines().empty());
    // Lines read from the cut must come back in fractions of the whole image. The margin of 1e-9
    // allows for floating-point rounding in that mapping.
    for (const RecognizedTextLine& line : store->results().recognizedLines())
        EXPECT_TRUE(crop.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(line.normRect)) << line.text.toStdString();
    EXPECT_TRUE(store->results().extractedText().contains(QStringLiteral("4521")));
    EXPECT_FALSE(store->results().extractedText().contains(QStringLiteral("Quarterly")));
    EXPECT_EQ(store->exportState().statusMessage(), recognizedMessage());
}

// The key of the uncropped image is recorded as analysed but with an empty result, so a matching
// key alone must not be enough to skip recognition.
TEST_F(StudioRecognizedText, AScanWithoutLinesIsNotReused)
{
    ScreenshotStudioView& page = loadText(textPage({900, 300}, {QStringLiteral("Meeting at noon")}));
    store->results().applySmartAnalysis(SmartScreenshotAnalysis{},
                                        analysisCropKey(store->sourceImageID(), std::nullopt), QRectF(0, 0, 1, 1));
    page.recognizedText().showRecognizedText();
    ASSERT_TRUE(waitUntil([&] { return store->results().showOCRDrawer(); }, 120000));
    EXPECT_EQ(analyzer.lines(), 1);
    EXPECT_TRUE(store->results().extractedText().contains(QStringLiteral("noon")));
}

// Covers a save from the editor to the disk: typed text reaches the store as it is, the file gets
// it trimmed, and each save is recorded as a job with one output.
TEST_F(StudioRecognizedText, SaveWritesTheEditedTrimmedTextUnderFreeNamesAndRecordsJobs)
{
    IgnoredReveal reveal;
    JobEngine jobs(settings, home.dataHome() + QStringLiteral("/Brimora"), purgeCenter, reveal);
    ASSERT_TRUE(waitUntil([&] { return jobs.isHistoryMerged(); }));
    const QString chosen = home.path() + QStringLiteral("/chosen");
    ASSERT_TRUE(QDir().mkpath(chosen));
    jobs.setOutputFolder(QUrl::fromLocalFile(chosen));
    const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7, 100));
    int tick = 0;
    pageJobs = &jobs;
    // Successive reads give 07.100, 07.500 and 07.900 seconds; a fourth would give 08.300. The
    // name clash holds only while the two saves make no more than three reads between them.
    pageClock = [&] { return at.addMSecs(400 * tick++); }; // both saves within one second
    ScreenshotStudioView& page = makeLoadedPage();
    StudioRecognizedTextDrawer& drawer = *page.recognizedTextDrawer();

    drawer.editor()->setPlainText(QStringLiteral("  \n  first draft\n"));
    drawer.editor()->setPlainText(QStringLiteral("\n  edited text \n\n"));
    // The store keeps the blank space around the text, so trimming belongs to the save and does
    // not disturb what is being typed.
    EXPECT_EQ(store->results().extractedText(), QStringLiteral("\n  edited text \n\n"));
    drawer.saveButton()->click();
    drawer.saveButton()->click();

    const QString base = QStringLiteral("Brimora-OCR-20260304-050607");
    // Both saves get the same time stamp, so the second has to step aside to a name ending in -2
    // instead of overwriting the first.
    const QStringList names{base + QStringLiteral(".txt"), base + QStringLiteral("-2.txt")};
    for (const QString& name : names) {
        QFile file(chosen + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        // The comparison is byte for byte, so even a newline added at the end of the file would
        // fail it.
        EXPECT_EQ(file.readAll(), QByteArray("edited text"));
    }
    EXPECT_EQ(store->exportState().statusMessage(), QStringLiteral("Saved ") + names[1]);
    ASSERT_EQ(jobs.jobs().size(), 2);
    QStringList titles;
    for (const Job* job : jobs.jobs()) {
        titles << job->title();
        ASSERT_EQ(job->outputs().size(), 1);
        EXPECT_EQ(job->outputs()[0].note, QStringLiteral("TXT"));
        EXPECT_EQ(job->outputs()[0].kind, ArtifactKind::file);
        EXPECT_EQ(job->toolID(), ToolID::screenshot);
    }
    QStringList expected{QStringLiteral("Save TXT — ") + names[0], QStringLiteral("Save TXT — ") + names[1]};
    // Both lists are sorted so that the test does not depend on the order in which the engine
    // lists its jobs.
    titles.sort();
    expected.sort();
    EXPECT_EQ(titles, expected);
}

TEST_F(StudioRecognizedText, BlankTextCannotBeSavedButIsCopied)
{
    ScreenshotStudioView& page = makeLoadedPage();
    StudioRecognizedTextDrawer& drawer = *page.recognizedTextDrawer();
    // Ordinary words enable the button first, which shows that it is the blank text that disables
    // it afterwards.
    store->results().setExtractedText(QStringLiteral("words"));
    EXPECT_TRUE(drawer.saveButton()->isEnabled());
    const QString blank = QStringLiteral(" \n\t \n");
    store->results().setExtractedText(blank);
    EXPECT_EQ(drawer.editor()->toPlainText(), blank);
    EXPECT_FALSE(drawer.saveButton()->isEnabled());
    // Calling the save directly goes round the disabled button, so the method must refuse blank
    // text by itself. A Desktop folder in the test's home would betray a written file.
    page.recognizedText().saveRecognizedText();
    EXPECT_FALSE(QDir(home.path() + QStringLiteral("/Desktop")).exists());

    drawer.copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), blank);
    // Blank characters count too: space, newline, tab, space and newline make 5.
    EXPECT_EQ(store->exportState().statusMessage(), QStringLiteral("Copied 5 recognized characters."));
}

TEST_F(StudioRecognizedText, ATextCaptureCopiesWhatItReadsOrSaysItFoundNone)
{
    ScreenshotStudioView& page = makeLoadedPage();
    // A known text on the clipboard makes it visible that a capture without words leaves it alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    const QImage blank = textPage({500, 200}, {});
    store->loadImage(blank, QStringLiteral("OCR Capture"));
    page.recognizedText().recognizeCapturedText(blank, store->sourceImageID());
    // The drawer opens even when nothing was found, so it marks the end of recognition in both
    // halves of this test.
    ASSERT_TRUE(waitUntil([&] { return store->results().showOCRDrawer(); }, 120000));
    EXPECT_TRUE(store->results().extractedText().isEmpty());
    EXPECT_EQ(store->exportState().statusMessage(), QStringLiteral("No text detected in selection."));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    const QImage words = textPage({900, 200}, {QStringLiteral("Delivery window Tuesday")});
    store->loadImage(words, QStringLiteral("OCR Capture"));
    // Loading another image closes the drawer. The wait below relies on this, as it would
    // otherwise pass on the blank capture's result.
    EXPECT_FALSE(store->results().showOCRDrawer());
    page.recognizedText().recognizeCapturedText(words, store->sourceImageID());
    ASSERT_TRUE(waitUntil([&] { return store->results().showOCRDrawer(); }, 120000));
    const QString text = store->results().extractedText();
    EXPECT_TRUE(text.contains(QStringLiteral("Tuesday"))) << text.toStdString();
    EXPECT_EQ(text, text.trimmed());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    EXPECT_EQ(store->exportState().statusMessage(),
              QStringLiteral("Copied %1 recognized characters.").arg(characterCount(text)));
}

TEST_F(StudioRecognizedText, TheDrawerSlidesOutWhenClosedAndBackWhenReopenedMidway)
{
    ScreenshotStudioView& page = makeLoadedPage();
    // The drawer sits in a container, and it is this container that moves, fades and hides, so its
    // position, opacity and visibility are the ones watched.
    QWidget* drawer = page.recognizedTextDrawer()->parentWidget();
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(drawer->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    // Asks about visibility relative to the parent, so the answer does not depend on whether the
    // page's own window is on screen.
    const auto shown = [&] { return drawer->isVisibleTo(drawer->parentWidget()); };
    store->results().setShowOCRDrawer(true);
    ASSERT_TRUE(waitUntil([&] { return shown() && fade->opacity() == 1.0; }));
    const int openTop = drawer->y();

    // Closing flips the flag at once; the drawer slides down and fades over a moment, then goes.
    QElapsedTimer clock;
    clock.start();
    page.recognizedText().closeRecognizedText();
    EXPECT_FALSE(store->results().showOCRDrawer());
    EXPECT_TRUE(shown());
    bool seenMidway = false;
    // The condition also samples the animation each time it is polled, recording whether a
    // half-faded, lowered state was ever seen before the drawer went. A larger y is further down.
    ASSERT_TRUE(waitUntil([&] {
        seenMidway = seenMidway || (fade->opacity() > 0 && fade->opacity() < 1 && drawer->y() > openTop);
        return !shown();
    }));
    // Only a lower bound is checked, since a slow machine may take longer. The clock starts before
    // the close, so the whole slide is measured.
    EXPECT_GE(clock.elapsed(), 140);
    EXPECT_TRUE(seenMidway);

    // Opened again halfway through a close, it comes back whole and stays.
    store->results().setShowOCRDrawer(true);
    ASSERT_TRUE(waitUntil([&] { return fade->opacity() == 1.0; }));
    page.recognizedText().closeRecognizedText();
    // Waits until the fade is clearly under way, so that the reopening interrupts a running close
    // and not one still at full opacity.
    ASSERT_TRUE(waitUntil([&] { return fade->opacity() < 0.9; }));
    store->results().setShowOCRDrawer(true);
    EXPECT_TRUE(waitUntil([&] { return fade->opacity() == 1.0 && drawer->y() == openTop; }));
    // An interrupted close must not hide the drawer late. The 300 ms outlast the 140 ms or more
    // that a close takes.
    EXPECT_TRUE(holdsFor(300, [&] { return shown() && fade->opacity() == 1.0; }));
}

} // namespace StudioRecognizedTextTestFile
