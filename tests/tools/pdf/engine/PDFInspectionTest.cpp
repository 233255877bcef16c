/*
 * Checks what the engine reports about files before any job runs: page counts, locks, sizes,
 * rendered pages and loaded pictures. Each fixture test writes its inputs into the test home,
 * alters some with qpdf or exiftool, which must be installed, and compares what PDFFileInfo,
 * PDFDocument and PDFEngine return with numbers worked out from those inputs. Merging appears only
 * to show that pages can be copied from unusual files. The last test needs no fixture and covers
 * the lifetime of scratch files.
 */
#include "PDFFixtures.h"

#include "tools/pdf/engine/PDFDocument.h"
#include "tools/pdf/engine/PDFEngine.h"
#include "tools/pdf/engine/PDFScratchFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PDFInspectionTestFile {

using namespace PDFFixtures;

namespace {

using PDFInspection = PDFEngineTest;

} // namespace

// Separates encrypted from locked: owner.pdf is encrypted yet opens without a password, while
// both.pdf needs one.
TEST_F(PDFInspection, PasswordsOnlyLockAFileThatNeedsOneToOpen)
{
    writePDF(file("plain.pdf"), {letter, letter, letter});
    const QString qpdf = QStringLiteral("qpdf");
    run(qpdf, {"--encrypt", "", "owner", "256", "--print=none", "--", file("plain.pdf"), file("owner.pdf")});
    run(qpdf, {"--encrypt", "user", "owner", "256", "--", file("plain.pdf"), file("both.pdf")});
    // The same bytes under an unknown extension must still be read as a PDF with three pages.
    QFile::copy(file("plain.pdf"), file("plain.unknownext"));

    // A locked file still loads, but its page count is 0 because the pages cannot be read without
    // the password.
    const struct {
        QString name;
        qint64 pages;
        bool encrypted;
        bool locked;
    } cases[] = {
        {"plain.pdf", 3, false, false},
        {"owner.pdf", 3, true, false},
        {"both.pdf", 0, true, true},
        {"plain.unknownext", 3, false, false},
    };
    for (const auto& c : cases) {
        const auto info = PDFFileInfo::load(url(c.name));
        ASSERT_TRUE(info) << c.name.toStdString();
        EXPECT_EQ(info->pageCount, c.pages) << c.name.toStdString();
        EXPECT_FALSE(info->isImage);
        EXPECT_EQ(info->isEncrypted, c.encrypted) << c.name.toStdString();
        EXPECT_EQ(info->isLocked, c.locked) << c.name.toStdString();
        EXPECT_EQ(info->fileSize, QFileInfo(file(c.name)).size());
    }
    // Pages of a file with only permissions set still copy.
    EXPECT_TRUE(PDFEngine::merge({url("owner.pdf")}, context()));
}

TEST_F(PDFInspection, ImagesAreOnePageAndUnreadableFilesGiveNothing)
{
    writePhoto(file("photo.jpg"), QSize(64, 48));
    // Opening for writing creates the file, and the temporary object closes it again at once,
    // leaving zero bytes.
    QFile(file("empty.png")).open(QIODevice::WriteOnly);
    QFile text(file("notes.pdf"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // These are 22 characters, the size expected at the end of the test, so changing the text
    // means changing that number.
    text.write("plain words, not a PDF");
    text.close();

    const auto photo = PDFFileInfo::load(url("photo.jpg"));
    ASSERT_TRUE(photo);
    EXPECT_TRUE(photo->isImage);
    EXPECT_EQ(photo->pageCount, 1);
    EXPECT_GT(photo->fileSize, 0);
    // Covers an empty picture, a PDF name over other content, and a missing file of each kind.
    for (const char* name : {"empty.png", "missing.png", "notes.pdf", "missing.pdf"})
        EXPECT_FALSE(PDFFileInfo::load(url(QString::fromLatin1(name)))) << name;
    // A missing file reports size 0 rather than an error, while one that is no PDF still reports
    // its real size.
    EXPECT_EQ(PDFEngine::fileSize(url("missing.pdf")), 0);
    EXPECT_EQ(PDFEngine::fileSize(url("notes.pdf")), 22);
}

TEST_F(PDFInspection, PagesRenderOnWhiteAtTheirExactPixelSize)
{
    writePDF(file("page.pdf"), {letter});
    const auto document = PDFDocument::open(file("page.pdf"));
    ASSERT_TRUE(document);
    const struct {
        double limit;
        // The scale stands for 200 dpi: 612 x 200 / 72 is 1700 and 792 x 200 / 72 is 2200, under
        // the limit of 3200. With a limit of 1000 the longer side shrinks to 1000 and the other to
        // 1700 x 1000 / 2200 = 772.7, rounded to 773.
        QSize pixels;
    } cases[] = {{3200, QSize(1700, 2200)}, {1000, QSize(773, 1000)}};
    for (const auto& c : cases) {
        const auto page = document->renderPage(0, 200.0 / 72.0, c.limit);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->image.size(), c.pixels);
        // The display size stays in points however far the limit reduces the picture.
        EXPECT_EQ(page->displaySize, QSizeF(612, 792));
        EXPECT_FALSE(page->image.hasAlphaChannel());
        EXPECT_EQ(page->image.pixel(0, 0), qRgb(255, 255, 255));
        // The blue box drawn at 72, 200 points lands where the scale puts it.
        const double scale = c.pixels.width() / 612.0;
        EXPECT_EQ(page->image.pixelColor(int(120 * scale), int(225 * scale)).blue(), 255);
        EXPECT_LT(page->image.pixelColor(int(120 * scale), int(225 * scale)).red(), 30);
    }
    // Page indexes start at 0, so 1 is past the end of this one-page file.
    EXPECT_FALSE(document->renderPage(1, 1, 100));
    const auto preview = PDFEngine::renderPagePreview(url("page.pdf"), 0, 396);
    ASSERT_TRUE(preview);
    // The limit of 396 is half of 792, so the width halves to 306 as well.
    EXPECT_EQ(preview->image.size(), QSize(306, 396));
}

TEST_F(PDFInspection, TurnedPagesSwapTheirSides)
{
    writePDF(file("plain.pdf"), {QSizeF(300, 500), QSizeF(300, 500)});
    // qpdf counts pages from 1, so page 2 here is index 1 below. The first page stays upright for
    // comparison.
    run(QStringLiteral("qpdf"), {file("plain.pdf"), QStringLiteral("--rotate=270:2"), file("turned.pdf")});
    const auto document = PDFDocument::open(file("turned.pdf"));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->displaySize(0), QSizeF(300, 500));
    EXPECT_EQ(document->displaySize(1), QSizeF(500, 300));
    // At scale 1 a point is a pixel, and 500 is below the limit, so the picture has exactly the
    // turned page's size.
    const auto page = document->renderPage(1, 1, 1000);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->image.size(), QSize(500, 300));
}

TEST_F(PDFInspection, ImagesLoadUprightWithinTheLimit)
{
    const QString photo = writePhoto(file("portrait.jpg"), QSize(4000, 3000));
    // Orientation 6 means the stored picture must be turned a quarter clockwise to be upright; -n
    // makes exiftool take the value as a number.
    run(QStringLiteral("exiftool"), {"-q", "-overwrite_original", "-n", "-Orientation=6", photo});

    const auto image = PDFEngine::loadImage(url("portrait.jpg"), 1200);
    ASSERT_TRUE(image);
    // Upright, the photo is 3000 x 4000; fitting the height into 1200 scales it by 0.3 to 900 x
    // 1200. The red area then covers x 450 to 900 and y 0 to 600, so the two points sampled below
    // fall on either side of its edge.
    EXPECT_EQ(image->size(), QSize(900, 1200));
    // The stored top-left quarter is red; turned a quarter clockwise it is top right.
    EXPECT_GT(image->pixelColor(800, 100).red(), 200);
    EXPECT_LT(image->pixelColor(100, 100).red(), 100);

    // A limit above the longer side must not enlarge the picture.
    EXPECT_EQ(PDFEngine::loadImage(url("portrait.jpg"), 5000)->size(), QSize(3000, 4000));
    EXPECT_FALSE(PDFEngine::loadImage(url("missing.jpg"), 1200));
}

// A PDF of 2.5 GB whose bulk is an unused stream, written as a hole so it
// takes no disk: the readers must jump to what they need, never read it all.
TEST_F(PDFInspection, AFileOverTwoGigabytesIsReadOnlyWhereNeeded)
{
    // Beyond 2,147,483,647, the largest signed 32-bit number, so the cross-reference table behind
    // the hole can only be reached with 64-bit offsets.
    const qint64 holeBytes = 2'500'000'000;
    QFile pdf(file("big.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    QList<qint64> offsets;
    // Notes the offset before writing and takes the object number from the list's new length.
    // Objects must therefore be written in the order 1, 2, 3 that their references assume.
    const auto object = [&](const QByteArray& body) {
        offsets << pdf.pos();
        pdf.write(QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n");
    };
    pdf.write("%PDF-1.7\n");
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    // Object 4 is written by hand because its body is skipped, but its offset still belongs in the
    // list.
    offsets << pdf.pos();
    pdf.write("4 0 obj\n<< /Length " + QByteArray::number(holeBytes) + " >>\nstream\n");
    // Seeking past the end and writing there leaves the gap unwritten, and it reads back as zeros.
    ASSERT_TRUE(pdf.seek(pdf.pos() + holeBytes));
    pdf.write("\nendstream\nendobj\n");
    const qint64 xref = pdf.pos();
    pdf.write("xref\n0 5\n0000000000 65535 f \n");
    // Each entry must be exactly 20 bytes, as readers compute where an entry lies. The first
    // object follows the 9-byte header, so its line starts with 0000000009.
    for (const qint64 offset : offsets)
        pdf.write(QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n");
    pdf.write("trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
    pdf.close();
    ASSERT_GT(QFileInfo(file("big.pdf")).size(), holeBytes);

    const auto document = PDFDocument::open(file("big.pdf"));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->pageCount(), 1);
    EXPECT_EQ(document->displaySize(0), QSizeF(612, 792));
    EXPECT_TRUE(document->renderPage(0, 1, 100));

    // Copying its page reads the page, not the stream beside it.
    writePDF(file("plain.pdf"), {letter});
    const auto merged = PDFEngine::merge({url("plain.pdf"), url("big.pdf")}, context());
    ASSERT_TRUE(merged) << merged.error().userFacingMessage().toStdString();
    EXPECT_EQ(pageCount(file("plain-merged.pdf")), 2);
    // The bound is far below the size of the hole, so copying the unused stream along would break
    // it.
    EXPECT_LT(QFileInfo(file("plain-merged.pdf")).size(), 100'000);
}

TEST(PDFScratch, FilesAreOursAloneAndGoWithTheirHolder)
{
    QString path;
    {
        // The inner block ends the life of both holders, so the check after it sees what their
        // destructors did.
        auto scratch = PDFScratchFile::create(QStringLiteral("Brimora-Merge"), QStringLiteral("pdf"));
        ASSERT_TRUE(scratch);
        path = scratch->path();
        const QFileInfo info(path);
        EXPECT_TRUE(info.isFile());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Brimora-Merge-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.pdf$"))
                        .match(info.fileName())
                        .hasMatch())
            << info.fileName().toStdString();
        // Masks out the owner's bits and expects nothing to remain, so neither the group nor
        // others may read or write the file.
        EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                  QFileDevice::Permissions());
        // Made with the same prefix and extension while the first still exists, so only the
        // identifier in the name can keep the two apart.
        auto other = PDFScratchFile::create(QStringLiteral("Brimora-Merge"), QStringLiteral("pdf"));
        ASSERT_TRUE(other);
        EXPECT_NE(other->path(), path);
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace PDFInspectionTestFile
