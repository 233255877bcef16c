/*
 * Checks text extraction, recognition of scanned pages and the searchable copy against PDFs whose
 * wording is known. Pages with real text must come back through the direct route and scans through
 * recognition, and the count of recognised pages tells which route was taken. Recognised text is
 * compared by error rate, since single characters may be misread, while text read directly is
 * mostly compared exactly. Page lists given to the engine count from 0, while headers and the
 * fixture's reading helpers count from 1. The last two tests look at threads: how many a page run
 * uses, and whether one open document can serve several at once.
 */
#include "PDFFixtures.h"
#include "PDFTextFixtures.h"

#include "tools/pdf/engine/PDFDocument.h"
#include "tools/pdf/engine/PDFDocumentPrivate.h"
#include "tools/pdf/engine/PDFOperationSupport.h"
#include "tools/pdf/engine/PDFText.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PDFTextTestFile {

using namespace PDFFixtures;
using namespace PDFTextFixtures;
using namespace PDFEngine;

namespace {

using PDFTextExtraction = PDFEngineTest;
using PDFTextRecognition = PDFEngineTest;
using PDFSearchableCopy = PDFEngineTest;

QString message(const JobError& error) { return error.userFacingMessage(); }

// Composing first lets the same word match however its accents are encoded. The set drops order
// and repeats, so two texts compare equal when they use the same words, whatever their line
// breaks.
QSet<QString> words(const QString& text)
{
    const QStringList list = text.normalized(QString::NormalizationForm_C).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return QSet<QString>(list.begin(), list.end());
}

TEST_F(PDFTextExtraction, SmartAutoReadsAPageWithTwentyCharactersAndRecognisesOneWithNineteen)
{
    // The first text has 20 letters and 3 spaces, the second 19 and 3. If spaces counted towards
    // the limit, the second would reach 22 and be read directly, so the pair fixes both the limit
    // and what is counted. The other two modes ignore the limit in opposite directions.
    struct Case {
        QString text;
        PDFOCRMode mode;
        qint64 recognised;
    } cases[] = {
        {QStringLiteral("ABCDE FGHIJ KLMNO PQRST"), PDFOCRMode::smartAuto, 0},
        {QStringLiteral("ABCDE FGHIJ KLMNO PQRS"), PDFOCRMode::smartAuto, 1},
        {QStringLiteral("ABCDE FGHIJ KLMNO PQRS"), PDFOCRMode::embeddedOnly, 0},
        {QStringLiteral("ABCDE FGHIJ KLMNO PQRST"), PDFOCRMode::forceOCR, 1},
    };
    for (const Case& c : cases) {
        writeTextPDF(file(QStringLiteral("page.pdf")), {c.text});
        const auto result = extractText(url(QStringLiteral("page.pdf")), {0}, c.mode, PDFOCRLanguage::englishOnly, context());
        ASSERT_TRUE(result) << message(result.error()).toStdString();
        EXPECT_EQ(result->pageCount, 1);
        // The text alone could not tell the routes apart, because both give the same words.
        EXPECT_EQ(result->ocrPagesCount, c.recognised) << c.text.toStdString() << " " << toString(c.mode).toStdString();
        // Read or recognised, the page gives its own words.
        EXPECT_LE(characterErrorRate(result->fullText, c.text), 0.05) << result->fullText.toStdString();
    }
}

TEST_F(PDFTextExtraction, EmbeddedOnlyOnAScanGivesNoTextAndRecognisesNothing)
{
    writeScan(file(QStringLiteral("scan.pdf")), {englishParagraph});
    const auto result =
        extractText(url(QStringLiteral("scan.pdf")), {0}, PDFOCRMode::embeddedOnly, PDFOCRLanguage::englishOnly, context());
    ASSERT_TRUE(result);
    // The page counts as processed although it yields no text, and this is a result, not an error.
    EXPECT_EQ(*result, (PDFOCRResult{QString(), 1, 0}));
}

TEST_F(PDFTextExtraction, SeveralPagesGetHeadersAndOnePageNone)
{
    writePDF(file(QStringLiteral("five.pdf")), QList<QSizeF>(5, letter));
    // Indices 1 and 4 appear as headers 2 and 5. A repeated page is kept and counted twice. In the
    // last case -1 and 7 do not exist in a document of five pages and are dropped, and as only one
    // page is left it gets no header: the choice is made after dropping, not from the length of
    // the list passed in.
    struct Case {
        QList<qint64> pages;
        QString text;
        qint64 count;
    } cases[] = {
        {{1, 4}, QStringLiteral("=== 2 ===\nPage 2\n\n=== 5 ===\nPage 5"), 2},
        {{1}, QStringLiteral("Page 2"), 1},
        {{3, 3}, QStringLiteral("=== 4 ===\nPage 4\n\n=== 4 ===\nPage 4"), 2},
        {{-1, 3, 7}, QStringLiteral("Page 4"), 1},
    };
    for (const Case& c : cases) {
        const auto result = extractText(url(QStringLiteral("five.pdf")), c.pages, PDFOCRMode::embeddedOnly,
                                        PDFOCRLanguage::englishOnly, context());
        ASSERT_TRUE(result);
        EXPECT_EQ(result->fullText, c.text);
        EXPECT_EQ(result->pageCount, c.count);
        EXPECT_EQ(result->ocrPagesCount, 0);
    }
}

TEST_F(PDFTextExtraction, FailuresNameWhatIsWrong)
{
    writePDF(file(QStringLiteral("two.pdf")), {letter, letter});
    home.writeFile(QStringLiteral("broken.pdf"), "%PDF-1.4 nothing else");
    // Two pages mean indices 0 and 1, so {2, 9} leaves nothing to read. A damaged file and a
    // missing one give the same wording, each with its own file name.
    struct Case {
        QString name;
        QList<qint64> pages;
        QString message;
    } cases[] = {
        {QStringLiteral("two.pdf"), {2, 9}, QStringLiteral("Select at least one page to continue.")},
        {QStringLiteral("broken.pdf"), {0}, QStringLiteral("Could not open PDF file: broken.pdf")},
        {QStringLiteral("missing.pdf"), {0}, QStringLiteral("Could not open PDF file: missing.pdf")},
    };
    for (const Case& c : cases) {
        const auto result = extractText(url(c.name), c.pages, PDFOCRMode::smartAuto, PDFOCRLanguage::englishOnly, context());
        ASSERT_FALSE(result) << c.name.toStdString();
        EXPECT_EQ(message(result.error()), c.message);
    }
}

TEST_F(PDFTextRecognition, ReadsEnglishAndVietnameseScansUprightOrTurned)
{
    writeScan(file(QStringLiteral("scan.pdf")), {englishParagraph, vietnameseParagraph});
    // The turned page uses the Vietnamese text because marks above and below the letters are the
    // first thing lost when a page is recognised at a wrong angle.
    writeTurnedScan(file(QStringLiteral("turned.pdf")), vietnameseParagraph);
    const auto both = extractText(url(QStringLiteral("scan.pdf")), {0, 1}, PDFOCRMode::forceOCR,
                                  PDFOCRLanguage::vietnameseAndEnglish, context());
    ASSERT_TRUE(both) << message(both.error()).toStdString();
    EXPECT_EQ(both->ocrPagesCount, 2);
    const QStringList pages = both->fullText.split(QStringLiteral("\n\n"));
    // Must hold before pages[1] is used. The split relies on a blank line standing only between
    // pages, so one inside a page's text would show up here as a third part.
    ASSERT_EQ(pages.size(), 2);
    // The line break after the header is compared as a space, which is why the expected header
    // ends in one. Header and paragraph make 113 characters, so 0.02 lets two of them be wrong.
    EXPECT_LE(characterErrorRate(pages[0], QStringLiteral("=== 1 === ") + englishParagraph), 0.02) << pages[0].toStdString();
    EXPECT_LE(characterErrorRate(pages[1], QStringLiteral("=== 2 === ") + vietnameseParagraph), 0.02)
        << pages[1].toStdString();

    const auto turned = extractText(url(QStringLiteral("turned.pdf")), {0}, PDFOCRMode::forceOCR,
                                    PDFOCRLanguage::vietnameseAndEnglish, context());
    ASSERT_TRUE(turned);
    // Confirms that the input really carries /Rotate 90. Without it the good reading below would
    // prove nothing about turned pages.
    EXPECT_EQ(rotations(file(QStringLiteral("turned.pdf")), 1, 1), QList<int>{90});
    EXPECT_LE(characterErrorRate(turned->fullText, vietnameseParagraph), 0.02) << turned->fullText.toStdString();
}

TEST_F(PDFTextRecognition, LanguagesFollowWhatIsSupported)
{
    const QString vi = QStringLiteral("vi-VN");
    const QString en = QStringLiteral("en-US");
    using Languages = std::optional<QStringList>;
    // Vietnamese comes first in the result even where the supported list starts with English. A
    // language that is not supported is left out, and when none remains the choice falls back to
    // automatic detection. English only is the exception: it asks for English even when the
    // supported list is empty.
    struct Case {
        QStringList supported;
        PDFOCRLanguage language;
        Languages expected; // nothing: automatic detection
    } cases[] = {
        {{en, vi}, PDFOCRLanguage::vietnameseAndEnglish, QStringList{vi, en}},
        {{en}, PDFOCRLanguage::vietnameseAndEnglish, QStringList{en}},
        {{}, PDFOCRLanguage::vietnameseAndEnglish, std::nullopt},
        {{QStringLiteral("deu")}, PDFOCRLanguage::vietnameseAndEnglish, std::nullopt},
        {{en, vi}, PDFOCRLanguage::englishOnly, QStringList{en}},
        {{}, PDFOCRLanguage::englishOnly, QStringList{en}},
        {{en, vi}, PDFOCRLanguage::autoDetect, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recognitionLanguages(c.language, c.supported), c.expected)
            << c.supported.join(QLatin1Char(',')).toStdString() << " " << toString(c.language).toStdString();

    // What each choice loads; automatic detection reads with the project's two where it can.
    EXPECT_EQ(tesseractLanguages(QStringList{vi, en}, {}), QStringLiteral("vie+eng"));
    // The installed names come in another order and include osd, Tesseract's data for orientation
    // and script, which is no language to read with and must not be in the result.
    EXPECT_EQ(tesseractLanguages(std::nullopt, {QStringLiteral("eng"), QStringLiteral("osd"), QStringLiteral("vie")}),
              QStringLiteral("vie+eng"));
    // With neither of the two installed, every real language is used, in the order given.
    EXPECT_EQ(tesseractLanguages(std::nullopt, {QStringLiteral("deu"), QStringLiteral("osd"), QStringLiteral("fra")}),
              QStringLiteral("deu+fra"));
    // The machine's own data: the project installs both.
    EXPECT_TRUE(supportedRecognitionLanguages().contains(en));
    // These two checks depend on the machine: they fail where Tesseract's English or Vietnamese
    // data is not installed.
    EXPECT_EQ(vietnameseRecognitionLanguage(supportedRecognitionLanguages()), vi);
}

TEST_F(PDFTextRecognition, RecognizerFailuresBecomeOCRFailures)
{
    // Passing the error in directly tests the conversion without having to take the engine away.
    // The message must name the package to install.
    const auto missing = collectRecognizedLines(std::unexpected(TextRecognitionError::engineUnavailable));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().errorCase(), PDFEngineError::Case::ocrFailed);
    EXPECT_TRUE(missing.error().localizedMessage().contains(QStringLiteral("tesseract-ocr-vie")));
    // Boxes come back with their origin at the bottom-left.
    const auto lines = collectRecognizedLines(std::vector<TextLineObservation>{{QStringLiteral("top"), QRectF(0.1, 0.1, 0.5, 0.2), {}}});
    ASSERT_TRUE(lines);
    EXPECT_EQ(lineTexts(*lines), QStringList{QStringLiteral("top")});
    // The box went in with y 0.1 measured from the top and height 0.2, so its lower edge is 0.3
    // down. Measured from the bottom that is 1 - 0.3 = 0.7. QRectF compares with a small
    // tolerance, so rounding does no harm.
    EXPECT_EQ(lines->first().boundingBox, QRectF(0.1, 0.7, 0.5, 0.2));
}

TEST_F(PDFSearchableCopy, LaysTheTextOfChosenPagesOverUnchangedPages)
{
    const QString mixed = vietnameseParagraph + QStringLiteral(" ") + englishParagraph;
    // Only page 1 gets the mixed text. The other nine stay English and are never asked for, so
    // they show whether unchosen pages are left alone.
    QStringList paragraphs(10, englishParagraph);
    paragraphs[0] = mixed;
    writeScan(file(QStringLiteral("scan.pdf")), paragraphs);
    // Adds a link to page 1, the page that gets the text layer, so that losing annotations while
    // adding text would be noticed.
    editPDF(file(QStringLiteral("scan.pdf")), [](QPDF& pdf, std::vector<QPDFObjectHandle>& pages) {
        QPDFObjectHandle link = pdf.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Annot /Subtype /Link /Rect [72 600 300 650] /A << /S /URI /URI (https://example.com/) >> >>"));
        pages[0].replaceKey("/Annots", QPDFObjectHandle::newArray({link}));
    });

    // Index 0 is given twice and 42 does not exist. Unlike extraction, which keeps repeats, the
    // copy recognises the page once, hence the note of one page. A second text layer would lie on
    // top of the first.
    const auto artifact = makeSearchablePDF(url(QStringLiteral("scan.pdf")), {0, 0, 42},
                                            PDFOCRLanguage::vietnameseAndEnglish, context());
    ASSERT_TRUE(artifact) << message(artifact.error()).toStdString();
    const QString copy = artifact->url->toLocalFile();
    EXPECT_EQ(copy, file(QStringLiteral("scan-searchable.pdf")));
    EXPECT_EQ(artifact->note, QStringLiteral("1 OCR page"));
    EXPECT_EQ(pageCount(copy), 10);
    EXPECT_EQ(structure(copy).annotations.value(0), QStringList{QStringLiteral("/Link")});

    // Page 1 carries the recognised words, Vietnamese marks and all; page 2 none.
    auto input = PDFDocument::open(file(QStringLiteral("scan.pdf")));
    ASSERT_TRUE(input);
    // Uses the engine's own scale and limit, so that recognition here sees the same picture.
    // Misread words then appear on both sides, and the sets can be compared exactly.
    const auto rendered = input->renderPage(0, recognitionRenderScale, recognitionRenderLimit);
    ASSERT_TRUE(rendered);
    const auto lines = recognizeText(rendered->image, PDFOCRLanguage::vietnameseAndEnglish);
    ASSERT_TRUE(lines);
    const QSet<QString> recognised = words(lineTexts(*lines).join(QLatin1Char(' ')));
    // Guards the comparison below: two sets that both lost the Vietnamese marks would be equal as
    // well.
    EXPECT_TRUE(recognised.contains(QStringLiteral("trời")));
    EXPECT_EQ(words(text(copy, 1, 1)), recognised);
    EXPECT_TRUE(text(copy, 2, 2).trimmed().isEmpty());

    // The copy looks like the input.
    const QImage before = render(file(QStringLiteral("scan.pdf")), 1, 72);
    const QImage after = render(copy, 1, 72);
    ASSERT_EQ(before.size(), after.size());
    before.save(file(QStringLiteral("before.png")));
    after.save(file(QStringLiteral("after.png")));
    QProcess compare;
    // AE counts the pixels that differ by more than the fuzz, and null: throws the difference
    // picture away. compare prints the count to standard error, and its exit code is not used
    // because it is non-zero for any difference.
    compare.start(QStringLiteral("compare"), {QStringLiteral("-fuzz"), QStringLiteral("10%"), QStringLiteral("-metric"),
                                              QStringLiteral("AE"), file(QStringLiteral("before.png")),
                                              file(QStringLiteral("after.png")), QStringLiteral("null:")});
    ASSERT_TRUE(compare.waitForFinished(60000));
    const double differing = QString::fromUtf8(compare.readAllStandardError()).trimmed().toDouble();
    // One percent of 612 × 792 pixels is about 4847.
    EXPECT_LE(differing, 0.01 * before.width() * before.height());
}

// Pages are recognised side by side: each page's text must still come out
// under its own header and over its own page.
TEST_F(PDFSearchableCopy, PagesRecognisedTogetherKeepTheirOwnText)
{
    // Each page has words found on no other, so text that ends up on the wrong page gives an error
    // rate far above the limit.
    const QStringList paragraphs = {QStringLiteral("ALPHA one apple"), QStringLiteral("BRAVO two bread"),
                                    QStringLiteral("CHARLIE three cherry"), QStringLiteral("DELTA four dates"),
                                    QStringLiteral("ECHO five eggs")};
    writeScan(file(QStringLiteral("five.pdf")), paragraphs);

    // The order is neither rising nor falling. Blocks sorted by page, or put down in the order in
    // which the threads finish, would not match it.
    const auto result = extractText(url(QStringLiteral("five.pdf")), {4, 0, 2, 1, 3}, PDFOCRMode::smartAuto,
                                    PDFOCRLanguage::englishOnly, context());
    ASSERT_TRUE(result) << message(result.error()).toStdString();
    // Automatic mode recognises all five because scans hold no text of their own.
    EXPECT_EQ(result->ocrPagesCount, 5);
    const QStringList blocks = result->fullText.split(QStringLiteral("\n\n"));
    ASSERT_EQ(blocks.size(), 5) << result->fullText.toStdString();
    const int order[] = {4, 0, 2, 1, 3};
    for (int i = 0; i < 5; ++i) {
        const QString expected = QStringLiteral("=== %1 ===\n").arg(order[i] + 1) + paragraphs[order[i]];
        // For the first page, header and text make 25 characters, so 0.1 forgives two misread ones
        // but not another page's words.
        EXPECT_LE(characterErrorRate(blocks[i], expected), 0.1) << blocks[i].toStdString();
    }

    // The same pages go through the copy, where a mix-up would put words over the wrong picture
    // instead of under the wrong header.
    const auto artifact = makeSearchablePDF(url(QStringLiteral("five.pdf")), {0, 1, 2, 3, 4},
                                            PDFOCRLanguage::englishOnly, context());
    ASSERT_TRUE(artifact) << message(artifact.error()).toStdString();
    EXPECT_EQ(artifact->note, QStringLiteral("5 OCR pages"));
    const QString copy = artifact->url->toLocalFile();
    for (int page = 0; page < 5; ++page)
        EXPECT_LE(characterErrorRate(text(copy, page + 1, page + 1), paragraphs[page]), 0.1) << page;
}

TEST_F(PDFSearchableCopy, RefusesPagesThatAreNotThere)
{
    writeScan(file(QStringLiteral("scan.pdf")), {englishParagraph});
    // The file has one page, so index 1 is just past the end and -1 lies before the start. With
    // both dropped there is nothing to do, and the directory listing shows that no file was begun.
    const auto none = makeSearchablePDF(url(QStringLiteral("scan.pdf")), {1, -1}, PDFOCRLanguage::englishOnly, context());
    ASSERT_FALSE(none);
    EXPECT_EQ(message(none.error()), QStringLiteral("Select at least one page to continue."));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("scan.pdf")});
}

TEST_F(PDFTextExtraction, SavedTextTakesAFreeNameBesideThePDF)
{
    writePDF(file(QStringLiteral("report.pdf")), {letter});
    const QString text = QStringLiteral("Trang 1\n\nTiếng Việt — text\n");
    // Saving twice under the same name must leave the first file alone, so the second takes the
    // suffix -2.
    const auto first = saveExtractedText(text, url(QStringLiteral("report.pdf")), QStringLiteral("md"), context());
    const auto second = saveExtractedText(text, url(QStringLiteral("report.pdf")), QStringLiteral("md"), context());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->url, url(QStringLiteral("report-text.md")));
    EXPECT_EQ(second->url, url(QStringLiteral("report-text-2.md")));
    EXPECT_EQ(first->note, QStringLiteral("MD"));
    QFile saved(file(QStringLiteral("report-text.md")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Compares bytes, which also rules out a byte order mark or changed line ends. The accents and
    // the dash take several bytes each in UTF-8.
    EXPECT_EQ(saved.readAll(), text.toUtf8());
}

// Pages read from their own text stay on a few threads; pages whose work
// takes long spread over the pool.
TEST_F(PDFTextExtraction, PageRunsStartWithAFewReadersAndAddOneAfterEachSlowPage)
{
    writePDF(file(QStringLiteral("book.pdf")), QList<QSizeF>(40, letter));
    const auto document = PDFDocument::open(file(QStringLiteral("book.pdf")));
    ASSERT_TRUE(document);
    // Runs all 40 pages with a given amount of work per page and returns how many different
    // threads took part. The set and the counters are made anew in each call, so the two
    // measurements do not mix.
    const auto threadsFor = [&](std::chrono::milliseconds pageWork) {
        std::mutex lock;
        std::set<std::thread::id> threads;
        std::vector<int> seen(40, 0);
        forEachPage(*document, 40, context(), [&](const PDFDocument&, qint64 position) {
            // Sleeps before taking the lock. Sleeping inside it would make the pages wait for one
            // another and hide how the work spreads.
            std::this_thread::sleep_for(pageWork);
            const std::lock_guard guard(lock);
            threads.insert(std::this_thread::get_id());
            ++seen[size_t(position)];
            return true;
        });
        // Counts the entries equal to 1, so a skipped page and a page visited twice both bring the
        // number below 40.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 40) << "every page once";
        return int(threads.size());
    };
    // An upper bound only: a busy machine may use fewer threads, and that is no failure.
    EXPECT_LE(threadsFor(std::chrono::milliseconds(5)), 5);
    // Each helper is started at once or not at all, so how many a loaded
    // machine gives is not fixed; more than the first few, where there are cores.
    if (QThread::idealThreadCount() > 6) {
        EXPECT_GT(threadsFor(std::chrono::milliseconds(120)), 5);
    }
}

// The threads of a page run share one document: a page read or drawn by
// several threads at once, of a file Ghostscript wrote (fonts shared by every
// page), gives what it gives read alone.
TEST_F(PDFTextExtraction, PagesOfOneDocumentReadByManyThreadsAtOnceGiveTheirOwnText)
{
    constexpr int pages = 24;
    QStringList texts;
    // One arg call fills both places marked %1, so the chapter and the page number always agree
    // and every text is different.
    for (int page = 1; page <= pages; ++page)
        texts.append(QStringLiteral("Chapter %1: page %1 of the book, read side by side").arg(page));
    writeTextPDF(file(QStringLiteral("qt.pdf")), texts);
    // Ghostscript writes the document anew, and the pages are read from its output, not from the
    // one Qt wrote.
    run(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                               QStringLiteral("-sDEVICE=pdfwrite"), QStringLiteral("-o"), file(QStringLiteral("book.pdf")),
                               file(QStringLiteral("qt.pdf"))});
    const auto document = PDFDocument::open(file(QStringLiteral("book.pdf")));
    ASSERT_TRUE(document);
    ASSERT_EQ(document->pageCount(), pages);
    // Goes below the engine's interface to the Poppler document itself, so that the threads truly
    // share one object.
    Poppler::Document* const renderer = document->d().popplerDocument();
    const auto pageText = [&](int page) { return renderer->page(page)->text(QRectF()).simplified(); };
    // Read on one thread before any other starts. These texts are the reference, and checking them
    // against the source first rules out a fault in the input.
    QStringList alone;
    for (int page = 0; page < pages; ++page) {
        alone.append(pageText(page));
        ASSERT_EQ(alone.back(), texts[page]);
    }

    constexpr int threadCount = 8;
    // Each thread writes only to its own slot, and the slots exist before the first thread starts,
    // so no lock is needed.
    std::vector<QStringList> read(threadCount);
    std::vector<int> drawn(threadCount, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // t is captured by value because the loop changes it while the threads run. The rest is
        // captured by reference and stays valid because the threads are joined before the test
        // goes on.
        threads.emplace_back([&, t] {
            // Each thread starts at another page and draws every fifth one as well.
            for (int round = 0; round < 3; ++round) {
                for (int k = 0; k < pages; ++k) {
                    // Thread 7 starts at page 21 and wraps round: its sixth read is (5 + 21) % 24
                    // = page 2. The threads are thus on different pages at the same time and still
                    // cover all of them.
                    const int page = (k + t * 3) % pages;
                    read[size_t(t)].append(pageText(page));
                    // Thread 7 draws pages 2, 7, 12, 17 and 22, as 7 % 5 = 2. Only a drawing that
                    // succeeds is counted.
                    if (page % 5 == t % 5 && document->renderPage(page, 0.5, 400))
                        ++drawn[size_t(t)];
                }
            }
        });
    }
    // Joins before the first assertion. A failed ASSERT returns from the test, and destroying a
    // thread that was not joined would end the whole program.
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < threadCount; ++t) {
        ASSERT_EQ(read[size_t(t)].size(), 3 * pages);
        // Works the page out again from the position in the list. For thread 7 and read 29 that is
        // (29 % 24 + 21) % 24 = 2, the same page as in the first round.
        for (int k = 0; k < 3 * pages; ++k)
            EXPECT_EQ(read[size_t(t)][k], alone[(k % pages + t * 3) % pages]) << "thread " << t << ", read " << k;
        // Shows that drawing really took place beside the reading.
        EXPECT_GT(drawn[size_t(t)], 0);
    }

    // And the engine's own run over the same document.
    QList<qint64> all;
    for (int page = 0; page < pages; ++page)
        all.append(page);
    const auto result = extractText(url(QStringLiteral("book.pdf")), all, PDFOCRMode::embeddedOnly,
                                    PDFOCRLanguage::englishOnly, context());
    ASSERT_TRUE(result) << message(result.error()).toStdString();
    // Long lines wrap on the page, so the breaks are turned into spaces before searching. The
    // header's own line break becomes the space at the end of "=== 1 === ".
    const QString simplified = result->fullText.simplified();
    for (int page = 0; page < pages; ++page)
        EXPECT_TRUE(simplified.contains(QStringLiteral("=== %1 === ").arg(page + 1) + texts[page])) << page;
}

} // namespace

} // namespace PDFTextTestFile
