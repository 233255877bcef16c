/*
 * Stamps small PDFs written on the spot and checks what ends up on their pages. Each test builds
 * its inputs, calls PDFEngine::stamp, then reads the result back as text or as a rendered picture.
 * The pixel helpers take a colour test and an area, so a check can say both that a mark is there
 * and that nothing lies outside it. Pages are mostly rendered at 72 dpi, where one pixel is one
 * point and page coordinates serve directly as pixel coordinates. The last test renders at 144 dpi
 * and holds the preview against the written file.
 */
#include "PDFFixtures.h"

#include "tools/pdf/engine/PDFEngine.h"

#include <QPainter>
#include <QPdfWriter>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PDFStampingTestFile {

using namespace PDFFixtures;

namespace {

using PDFStamp = PDFEngineTest;

// Picks the branch before touching error(), because asking a result that holds an artifact for its
// error is undefined. A stamp that succeeds against expectation therefore shows up as "(written)"
// in a failed comparison.
QString message(const std::expected<Artifact, JobError>& result)
{
    return result ? QStringLiteral("(written)") : result.error().userFacingMessage();
}

// The watermark has to be switched off here because default options have it on. Whatever differs
// from the input page is then the number alone.
PDFStampOptions numbersOnly(qint64 start, bool skipFirst)
{
    PDFStampOptions options;
    options.enableWatermark = false;
    options.enablePageNumbers = true;
    options.startPageNumber = start;
    options.skipFirstPage = skipFirst;
    return options;
}

// Compares each channel by itself, so a pixel passes only when red, green and blue all lie within
// the tolerance. With tolerance 4, a red of 216 accepts 212 to 220.
bool near(QRgb pixel, QColor expected, int tolerance)
{
    return std::abs(qRed(pixel) - expected.red()) <= tolerance && std::abs(qGreen(pixel) - expected.green()) <= tolerance
        && std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

// Pixels of image inside area that satisfy test.
int count(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test)
{
    int found = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the <=
    // in both loops. The area must lie inside the image, since QImage::pixel gives no useful value
    // outside it.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            found += test(image.pixel(x, y)) ? 1 : 0;
    return found;
}

// The smallest rectangle holding the pixels of area that satisfy test.
QRect box(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test)
{
    // Starts as a null rectangle, and uniting with a null rectangle gives the other one, so the
    // first hit sets the box. With no hit it stays null, which callers can see through isEmpty().
    QRect found;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(image.pixel(x, y)))
                found |= QRect(x, y, 1, 1);
    return found;
}

// Allows for slight rounding in the renderer: 251 and above in every channel still counts as
// white.
bool isWhite(QRgb pixel) { return qRed(pixel) > 250 && qGreen(pixel) > 250 && qBlue(pixel) > 250; }

QString blankPDF(const QString& path, QSizeF size)
{
    // At 72 units per inch and with no margins, one painter unit is one point of the page. Opening
    // and closing the painter is what produces the single empty page, so the pair has to stay
    // although nothing is drawn.
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(size, QPageSize::Point));
    QPainter painter(&writer);
    painter.end();
    return path;
}

} // namespace

TEST_F(PDFStamp, TheDefaultWatermarkIsOneGrayWordInTheMiddleOverTheKeptPage)
{
    writePDF(file("ten.pdf"), QList<QSizeF>(10, letter));
    const auto artifact = PDFEngine::stamp(url("ten.pdf"), PDFStampOptions(), context());
    ASSERT_TRUE(artifact) << message(artifact).toStdString();
    EXPECT_EQ(artifact->url, url("ten-stamped.pdf"));
    EXPECT_EQ(artifact->note, QStringLiteral("10 pages"));
    const QString stamped = file("ten-stamped.pdf");
    EXPECT_TRUE(text(stamped, 4, 4).contains(QStringLiteral("Page 4")));

    // Page 4 stands for the pages in between. Its own text was found just above, which shows that
    // the watermark did not replace the page's content.
    const QImage page = render(stamped, 4, 72);
    ASSERT_EQ(page.size(), QSize(612, 792));
    // Gray 0.45, 0.47, 0.52 at 28 % over white.
    const QColor tint(216, 217, 221);
    // The tint is the gray blended with white: for red, 0.28 × 0.45 × 255 + 0.72 × 255 is about
    // 216. The square is 60 points wide around the page centre (306, 396), and 50 matching pixels
    // are enough to show that letters cross it.
    EXPECT_GT(count(page, QRect(276, 366, 60, 60), [&](QRgb p) { return near(p, tint, 4); }), 50);
    // Four squares of 52 points that reach the page edges: 560 + 52 = 612 and 740 + 52 = 792. A
    // tiled or shifted watermark would colour at least one of them.
    for (const QPoint corner : {QPoint(0, 0), QPoint(560, 0), QPoint(0, 740), QPoint(560, 740)})
        EXPECT_EQ(count(page, QRect(corner, QSize(52, 52)), [](QRgb p) { return !isWhite(p); }), 0);
    run(QStringLiteral("qpdf"), {QStringLiteral("--check"), stamped});
}

TEST_F(PDFStamp, PageNumbersFollowTheStartAndTheSkippedFirstPage)
{
    writePDF(file("ten.pdf"), QList<QSizeF>(10, letter));
    // The total moves with the options. Skipping the first of ten pages leaves nine numbered ones,
    // so page 2 shows 1 / 9. Starting at 5 makes the last page 5 + 10 - 1 = 14, which is also the
    // total. Starting at 0 keeps the total at 10, and the last page shows 9 / 10.
    const struct {
        PDFStampOptions options;
        QString first;
        QString second;
        QString last;
    } cases[] = {
        {numbersOnly(1, true), "", "1 / 9", "9 / 9"},
        {numbersOnly(5, false), "5 / 14", "6 / 14", "14 / 14"},
        {numbersOnly(0, false), "0 / 10", "1 / 10", "9 / 10"},
    };
    for (const auto& c : cases) {
        const auto artifact = PDFEngine::stamp(url("ten.pdf"), c.options, context());
        ASSERT_TRUE(artifact) << message(artifact).toStdString();
        // The path comes from the artifact instead of a fixed name, because the three cases stamp
        // the same input in the same directory.
        const QString out = artifact->url->toLocalFile();
        const QString first = rawText(out, 1);
        // The slash decides whether page 1 carries a number at all. The contains check below
        // cannot tell, as an empty expected text is found in any string.
        EXPECT_EQ(first.contains(QLatin1Char('/')), !c.first.isEmpty()) << first.toStdString();
        EXPECT_TRUE(first.contains(c.first)) << first.toStdString();
        EXPECT_TRUE(rawText(out, 2).contains(c.second)) << rawText(out, 2).toStdString();
        EXPECT_TRUE(rawText(out, 10).contains(c.last)) << rawText(out, 10).toStdString();
    }
    // A single page that is skipped carries no number at all.
    writePDF(file("one.pdf"), {letter});
    const auto single = PDFEngine::stamp(url("one.pdf"), numbersOnly(1, true), context());
    ASSERT_TRUE(single) << message(single).toStdString();
    EXPECT_EQ(text(file("one-stamped.pdf"), 1, 1).trimmed(), QStringLiteral("Page 1"));
}

TEST_F(PDFStamp, StampsSitUprightOnTheDisplayedPage)
{
    // An empty page, so every dark pixel found later belongs to the stamp. The 90 degree turn
    // makes the displayed page 792 × 612 while the page's own coordinates stay 612 × 792, which is
    // where a stamp placed without regard to /Rotate would go wrong.
    blankPDF(file("blank.pdf"), letter);
    run(QStringLiteral("qpdf"), {file("blank.pdf"), QStringLiteral("--rotate=90"), file("turned.pdf")});
    PDFStampOptions options = numbersOnly(1, false);
    options.pageNumberStyle = PDFPageNumberStyle::numberOnly;
    options.pageNumberFontSize = 20;
    const auto artifact = PDFEngine::stamp(url("turned.pdf"), options, context());
    ASSERT_TRUE(artifact) << message(artifact).toStdString();
    // The rotation is still 90 afterwards: the stamp adapts to the turn and does not remove it.
    EXPECT_EQ(rotations(file("turned-stamped.pdf"), 1, 1), QList<int>({90}));

    const QImage page = render(file("turned-stamped.pdf"), 1, 72);
    ASSERT_EQ(page.size(), QSize(792, 612));
    const auto dark = [](QRgb p) { return qGray(p) < 200; };
    const int all = count(page, page.rect(), dark);
    EXPECT_GT(all, 10);
    // The area is the middle third of the width (264 to 527) and the last 61 rows (551 to 611).
    // Equal counts mean that no dark pixel lies elsewhere, so the number is at the bottom centre
    // as the reader sees the page.
    EXPECT_EQ(count(page, QRect(264, 551, 264, 61), dark), all);

    // A logo at the top right corner of the displayed page, fully opaque.
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(file("logo.png")));
    PDFStampOptions withLogo;
    withLogo.useImageWatermark = true;
    withLogo.watermarkImageURL = url("logo.png");
    withLogo.watermarkPosition = PDFWatermarkPosition::topRight;
    withLogo.watermarkOpacity = 1;
    withLogo.watermarkImageScale = 0.1; // 79.2 × 39.6 points, 24 from the corner
    const auto logoStamped = PDFEngine::stamp(url("turned.pdf"), withLogo, context());
    ASSERT_TRUE(logoStamped) << message(logoStamped).toStdString();
    const QImage logoPage = render(logoStamped->url->toLocalFile(), 1, 72);
    const auto red = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; };
    // The logo should span 792 - 24 - 79.2 = 688.8 to 768 across and 24 to 63.6 down. This
    // rectangle lies a little inside that, so all of its 76 × 36 pixels must be red.
    EXPECT_EQ(count(logoPage, QRect(690, 26, 76, 36), red), 76 * 36);
    // Edges round out by a pixel at most.
    EXPECT_EQ(count(logoPage, logoPage.rect(), red), count(logoPage, QRect(687, 23, 82, 42), red));
}

TEST_F(PDFStamp, NothingToStampOrAnInputThatCannotBeReadFails)
{
    writePDF(file("one.pdf"), {letter});
    // The arguments are user password, owner password and key length. With a user password set,
    // the file cannot be opened without one.
    run(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("u"), QStringLiteral("o"),
                                 QStringLiteral("256"), QStringLiteral("--"), file("one.pdf"), file("locked.pdf")});
    QFile notAnImage(file("logo.png"));
    ASSERT_TRUE(notAnImage.open(QIODevice::WriteOnly));
    notAnImage.write("not a picture");
    notAnImage.close();
    // Taken once all the inputs exist, so that any output or leftover temporary file of a failed
    // stamp shows up as a difference.
    const QStringList before = entries();

    PDFStampOptions blank;
    blank.watermarkText = QStringLiteral(" \n ");
    PDFStampOptions badLogo;
    badLogo.useImageWatermark = true;
    badLogo.watermarkImageURL = url("logo.png");
    PDFStampOptions off;
    off.enableWatermark = false;
    const QString nothing = QStringLiteral("Enable Watermark or Page Numbers first.");
    // The second case pairs blank text with a missing file and still expects the message about
    // options, so the options are judged before the input is opened. A logo that cannot be decoded
    // counts as no watermark, and gives that same message.
    const struct {
        QString input;
        PDFStampOptions options;
        QString message;
    } cases[] = {
        {"one.pdf", blank, nothing},
        {"missing.pdf", blank, nothing},
        {"one.pdf", badLogo, nothing},
        {"one.pdf", off, nothing},
        {"locked.pdf", PDFStampOptions(), "locked.pdf is password-protected. Unlock it in Protect & Unlock first."},
        {"missing.pdf", PDFStampOptions(), "Could not open PDF file: missing.pdf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(message(PDFEngine::stamp(url(c.input), c.options, context())), c.message) << c.input.toStdString();
        EXPECT_EQ(entries(), before);
    }
    // With numbers on, a blank text leaves the numbers alone.
    blank.enablePageNumbers = true;
    const auto numbered = PDFEngine::stamp(url("one.pdf"), blank, context());
    ASSERT_TRUE(numbered) << message(numbered).toStdString();
    // The page's own "Page 1" followed by the number "1 / 1". Simplifying turns the line break
    // between them into one space.
    EXPECT_EQ(rawText(file("one-stamped.pdf"), 1).simplified(), QStringLiteral("Page 1 1 / 1"));
}

TEST_F(PDFStamp, ThePreviewDrawsWhatTheFileGets)
{
    QImage base(612, 792, QImage::Format_RGB32);
    base.fill(Qt::white);
    PDFStampOptions options = numbersOnly(1, true);
    options.enableWatermark = true;
    PDFStampOptions numbersOff = options;
    numbersOff.enablePageNumbers = false;
    // The page index counts from 0 and the page total is passed separately, so a preview needs
    // only the picture of one page. Index 0 is the skipped first page: it must equal the preview
    // with numbers off, while index 1 must differ.
    const auto first = PDFEngine::compositeStampPreview(base, 0, 10, options, std::nullopt, QSizeF(612, 792));
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, *PDFEngine::compositeStampPreview(base, 0, 10, numbersOff, std::nullopt, QSizeF(612, 792)));
    const auto second = PDFEngine::compositeStampPreview(base, 1, 10, options, std::nullopt, QSizeF(612, 792));
    EXPECT_NE(*second, *first);

    // At twice the page's size the preview puts the stamps where the file's rendering at 144 dpi has them.
    writePDF(file("ten.pdf"), QList<QSizeF>(10, letter));
    const auto stamped = PDFEngine::stamp(url("ten.pdf"), options, context());
    ASSERT_TRUE(stamped) << message(stamped).toStdString();
    // Index 1 here and page 2 in render are the same page, as render counts from 1.
    const auto preview =
        PDFEngine::compositeStampPreview(render(file("ten.pdf"), 2, 144), 1, 10, options, std::nullopt, QSizeF(612, 792));
    ASSERT_TRUE(preview);
    const QImage rendered = render(stamped->url->toLocalFile(), 2, 144);
    ASSERT_EQ(rendered.size(), preview->size());
    // Below the page's own drawing: the lower half of the watermark, then the number.
    const struct {
        QRect area;
        std::function<bool(QRgb)> test;
    } marks[] = {
        {QRect(0, 520, 1224, 880), [](QRgb p) { return qGray(p) < 240; }},
        {QRect(0, 1400, 1224, 184), [](QRgb p) { return qGray(p) < 128; }},
    };
    for (const auto& mark : marks) {
        const QRect inFile = box(rendered, mark.area, mark.test);
        const QRect inPreview = box(*preview, mark.area, mark.test);
        ASSERT_FALSE(inFile.isEmpty());
        // Manhattan length adds the horizontal and vertical offsets, so a corner may be off by 4
        // pixels in total, which is 2 points on the page.
        EXPECT_LE((inFile.topLeft() - inPreview.topLeft()).manhattanLength(), 4) << inFile.y() << " " << inPreview.y();
        EXPECT_LE((inFile.bottomRight() - inPreview.bottomRight()).manhattanLength(), 4);
    }
}

} // namespace PDFStampingTestFile
