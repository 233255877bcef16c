/*
 * Runs the operations that redraw PDF pages or build pages from pictures, then inspects the
 * written files with separate tools such as qpdf and ImageMagick instead of relying on the
 * engine's own reading. Three aliases of one fixture class give the tests their group names while
 * sharing the same helpers for paths, sample files and the job context. Output names are derived
 * from the input and from what is already in the folder, so the order of calls inside a test
 * decides which names it must expect. Failure and cancellation tests also compare the folder's
 * contents before and after, because leftover files are part of the behaviour checked.
 */
#include "PDFFixtures.h"

#include "framework/ByteCountFormatter.h"
#include "tools/pdf/engine/PDFEngine.h"

#include <QFile>
#include <QImage>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PDFRenderingOperationsTestFile {

using namespace PDFFixtures;

namespace {

using PDFCompression = PDFEngineTest;
using PDFPageExport = PDFEngineTest;
using PDFImagesToPDF = PDFEngineTest;

// The caller supplies this text, and compress() puts the formatted file size in place of %@ when
// it keeps the input as it is.
const QString alreadyOptimal = QStringLiteral("Already optimal (%@)");

// A file that cannot be opened gives an empty array, not a failure.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A result of a list-returning operation as one artifact, for cancelledAtFirstReport.
std::expected<Artifact, JobError> first(const std::expected<QList<Artifact>, JobError>& result)
{
    // The error is passed on unchanged so that the caller can still ask it whether it was a
    // cancellation.
    if (!result)
        return std::unexpected(result.error());
    // Calling first() on an empty QList is not allowed, so an empty success is turned into an
    // error here.
    if (result->isEmpty())
        return std::unexpected(JobError::systemFailure(QStringLiteral("no artifact")));
    return result->first();
}

// Asking for pixels per inch matters because formats store resolution in different units; PNG, for
// one, stores it per metre. The format argument selects what is printed, such as %x for the
// horizontal resolution or %Q for the quality.
QString identify(const QString& format, const QString& path)
{
    return run(QStringLiteral("identify"), {QStringLiteral("-units"), QStringLiteral("PixelsPerInch"),
                                            QStringLiteral("-format"), format, path});
}

} // namespace

TEST_F(PDFCompression, PagesBecomeOneUprightJPEGEachAtThePresetsResolution)
{
    writeNoisyPDF(file("x.pdf"), 3);
    const auto artifact = PDFEngine::compress(url("x.pdf"), PDFCompressionPreset::balanced, alreadyOptimal, context());
    ASSERT_TRUE(artifact) << artifact.error().userFacingMessage().toStdString();
    const QString out = file("x-compressed.pdf");
    EXPECT_EQ(artifact->url, url("x-compressed.pdf"));
    EXPECT_EQ(artifact->kind, ArtifactKind::file);
    EXPECT_EQ(artifact->contentType, ContentType::pdf());

    // Sizes are in points and must match the source pages, because compression changes the pixels
    // and not the paper.
    EXPECT_EQ(pageSize(out, 1), QStringLiteral("612 x 792"));
    EXPECT_EQ(pageSize(out, 2), QStringLiteral("792 x 612"));
    EXPECT_EQ(pageSize(out, 3), QStringLiteral("612 x 792"));
    // Page 2 is landscape through its own width and height, with a rotation of 0, so the turn is
    // drawn into the picture and not left to the viewer.
    EXPECT_EQ(rotations(out, 1, 3), (QList<int>{0, 0, 0}));
    const QList<QStringList> pictures = images(out);
    ASSERT_EQ(pictures.size(), 3);
    // The balanced preset works out at 150 pixels per inch: 612 × 150 / 72 = 1275 and 792 × 150 /
    // 72 = 1650. Page 2 has the two swapped.
    const QList<QSize> sizes{{1275, 1650}, {1650, 1275}, {1275, 1650}};
    for (int i = 0; i < 3; ++i) {
        // Each row describes one picture in the PDF. Column 0 is the page number, 3 and 4 are the
        // width and height in pixels, and 8 is the encoding.
        EXPECT_EQ(pictures[i][0], QString::number(i + 1));
        EXPECT_EQ(QSize(pictures[i][3].toInt(), pictures[i][4].toInt()), sizes[i]);
        EXPECT_EQ(pictures[i][8], QStringLiteral("jpeg"));
    }
    // The text is gone because each page is now only a picture. The next line finds text in the
    // source, which shows that the extraction itself works.
    EXPECT_TRUE(text(out, 1, 3).trimmed().isEmpty());
    EXPECT_TRUE(text(file("x.pdf"), 1, 3).contains(QStringLiteral("Page 2")));
    const qint64 before = QFile(file("x.pdf")).size();
    const qint64 after = QFile(out).size();
    // If the result were not smaller, compress() would have copied the input and used the other
    // note, and the comparison of notes below would test the wrong path.
    ASSERT_LT(after, before);
    EXPECT_EQ(artifact->note, PDFEngine::compressionNote(before, after));
    run(QStringLiteral("qpdf"), {QStringLiteral("--check"), out});

    // No document information is written.
    EXPECT_FALSE(run(QStringLiteral("qpdf"), {QStringLiteral("--show-object=trailer"), out}).contains("/Info"));
    // A second run never replaces the first output.
    const auto again = PDFEngine::compress(url("x.pdf"), PDFCompressionPreset::smallest, alreadyOptimal, context());
    ASSERT_TRUE(again);
    // The preset plays no part in the name, so the second run collides with the first output and
    // gets the suffix -2.
    EXPECT_EQ(again->url, url("x-compressed-2.pdf"));
}

// Redrawing builds a new document, so the encryption and its permissions have to be carried over
// from the input; otherwise compressing would be a way to lift them.
TEST_F(PDFCompression, AnOwnerRestrictedInputKeepsItsRestrictions)
{
    writeNoisyPDF(file("x.pdf"), 2);
    // The two values after --encrypt are the user and owner passwords, followed by the key length.
    // The lone -- ends the encryption options, and the file names come after it.
    ASSERT_EQ(exitCode(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QString(), QStringLiteral("owner"),
                                                QStringLiteral("256"), QStringLiteral("--print=none"),
                                                QStringLiteral("--"), file("x.pdf"), file("restricted.pdf")}),
              0);
    const auto artifact =
        PDFEngine::compress(url("restricted.pdf"), PDFCompressionPreset::balanced, alreadyOptimal, context());
    ASSERT_TRUE(artifact) << artifact.error().userFacingMessage().toStdString();
    const QString out = file("restricted-compressed.pdf");
    ASSERT_LT(QFile(out).size(), QFile(file("restricted.pdf")).size()) << "the redrawn copy, not the input, is checked";
    const QString shown = run(QStringLiteral("qpdf"), {QStringLiteral("--show-encryption"), out});
    EXPECT_TRUE(shown.contains(QStringLiteral("print low resolution: not allowed"))) << shown.toStdString();
    // An exit code of 0 shows that the output still accepts the input's owner password, not just
    // that it lists the same restrictions.
    EXPECT_EQ(exitCode(QStringLiteral("qpdf"), {QStringLiteral("--decrypt"), QStringLiteral("--password=owner"), out,
                                                file("lifted.pdf")}),
              0);
}

TEST_F(PDFCompression, AFileThatWouldGrowIsCopiedUnchangedAndLargePagesAreCapped)
{
    // Ten pages of plain text take little space as text, and turning them into JPEG pictures would
    // make the file larger.
    writePDF(file("text.pdf"), QList<QSizeF>(10, letter));
    // A read-only input still gives an output its owner can change.
    ASSERT_TRUE(QFile::setPermissions(file("text.pdf"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const auto artifact = PDFEngine::compress(url("text.pdf"), PDFCompressionPreset::balanced, alreadyOptimal, context());
    ASSERT_TRUE(artifact) << artifact.error().userFacingMessage().toStdString();
    // The fallback is a byte-for-byte copy under the usual output name, so the caller gets an
    // artifact in either case.
    EXPECT_EQ(bytesOf(file("text-compressed.pdf")), bytesOf(file("text.pdf")));
    EXPECT_EQ(artifact->note, QStringLiteral("Already optimal (")
                                  + sharedByteCountFormatter().string(QFile(file("text.pdf")).size())
                                  + QStringLiteral(")"));
    // The content is copied but the permissions are not: the input was made read-only above.
    EXPECT_TRUE(QFile::permissions(file("text-compressed.pdf")) & QFile::WriteOwner);

    // At 200 DPI an A3 page would need 3308 pixels; the cap keeps 3200.
    writePDF(file("a3.pdf"), {QSizeF(842, 1191)});
    // The page is compressed directly, without compress(), whose size comparison could return the
    // input instead of the redrawn page.
    const auto a3 = PDFDocument::open(file("a3.pdf"));
    ASSERT_TRUE(a3);
    PDFOutputDocument output;
    ASSERT_TRUE(PDFEngine::compressPage(*a3, 0, PDFCompressionPreset::highQuality, output));
    // write() fills a file that exists, as the job engine's pending outputs do.
    ASSERT_TRUE(QFile(file("a3-out.pdf")).open(QIODevice::WriteOnly));
    ASSERT_TRUE(output.write(file("a3-out.pdf")));
    const QList<QStringList> pictures = images(file("a3-out.pdf"));
    ASSERT_EQ(pictures.size(), 1);
    // The cap applies to the longer side, and the other follows in proportion: 842 × 3200 / 1191 =
    // 2262.3, stored as 2262.
    EXPECT_EQ(QSize(pictures[0][3].toInt(), pictures[0][4].toInt()), QSize(2262, 3200));
    // The cap lowers the resolution only; the page keeps its A3 size in points.
    EXPECT_EQ(pageSize(file("a3-out.pdf"), 1), QStringLiteral("842 x 1191"));
}

TEST_F(PDFCompression, NotesAndFailures)
{
    const ByteCountFormatter& bytes = sharedByteCountFormatter();
    // The percentage is the share saved: 700000 is 35% of 2000000, which leaves 65% saved.
    EXPECT_EQ(PDFEngine::compressionNote(2000000, 700000),
              bytes.string(2000000) + QStringLiteral(" \u2192 ") + bytes.string(700000) + QStringLiteral(" (-65%)"));
    // Halves round away from zero: 1 of 200 saved is 0.5%.
    EXPECT_EQ(PDFEngine::compressionNote(200, 199).section(QLatin1Char('('), 1), QStringLiteral("-1%)"));
    // With a size of 0 before, no percentage can be computed, so the note is reduced to the new
    // size alone.
    EXPECT_EQ(PDFEngine::compressionNote(0, 700000), bytes.string(700000));

    writePDF(file("plain.pdf"), {letter});
    PDFProtectionSettings settings;
    settings.userPassword = QStringLiteral("u");
    settings.ownerPassword = QStringLiteral("o");
    // This writes plain-protected.pdf, the locked input used in the first case below.
    ASSERT_TRUE(PDFEngine::protect(url("plain.pdf"), settings, {}, context()));
    // Opening for writing is enough to create the file, which stays empty and so is not a PDF.
    QFile(file("not.pdf")).open(QIODevice::WriteOnly);
    struct Case {
        const char* name;
        const char* message;
    };
    for (const Case& c : {Case{"plain-protected.pdf", "plain-protected.pdf is password-protected. Unlock it in Protect & Unlock first."},
                          Case{"not.pdf", "Could not open PDF file: not.pdf"}}) {
        const auto result = PDFEngine::compress(url(c.name), PDFCompressionPreset::balanced, alreadyOptimal, context());
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().userFacingMessage(), QString::fromUtf8(c.message));
    }
    // A refused input must not leave an output file under the name it would have had.
    EXPECT_FALSE(QFile::exists(file("plain-protected-compressed.pdf")));
    EXPECT_FALSE(QFile::exists(file("not-compressed.pdf")));
}

// Indexes count from 0 and file names from 1. Of {0, 0, 2, 7, -1} on three pages, 7 and -1 are
// skipped silently, and the repeated 0 is exported twice, the second time with the suffix -2.
TEST_F(PDFPageExport, PNGsAtTheirResolutionWithRepeatsAndTheCap)
{
    writePDF(file("x.pdf"), {letter, letter, letter});
    const auto artifacts =
        PDFEngine::exportPagesAsImages(url("x.pdf"), {0, 0, 2, 7, -1}, PDFImageExportFormat::png, 300, 0.5, context());
    ASSERT_TRUE(artifacts) << artifacts.error().userFacingMessage().toStdString();
    ASSERT_EQ(artifacts->size(), 3);
    const QStringList names{QStringLiteral("x-p1.png"), QStringLiteral("x-p1-2.png"), QStringLiteral("x-p3.png")};
    for (int i = 0; i < 3; ++i) {
        const Artifact& artifact = artifacts->at(i);
        EXPECT_EQ(artifact.url, url(names[i]));
        EXPECT_EQ(artifact.kind, ArtifactKind::image);
        EXPECT_EQ(artifact.contentType, ContentType(QStringLiteral("image/png")));
        // At 300 DPI a Letter page has 612 × 300 / 72 = 2550 by 792 × 300 / 72 = 3300 pixels.
        EXPECT_EQ(artifact.note, QStringLiteral("2550\u00d73300"));
        EXPECT_EQ(QImage(file(names[i])).size(), QSize(2550, 3300));
        // The tolerance is needed because PNG holds a whole number of pixels per metre: 300 DPI
        // becomes 11811, which reads back as 299.9994.
        EXPECT_NEAR(identify(QStringLiteral("%x"), file(names[i])).toDouble(), 300, 0.01);
    }

    const auto capped = PDFEngine::exportPagesAsImages(url("x.pdf"), {1}, PDFImageExportFormat::png, 600, 1, context());
    ASSERT_TRUE(capped);
    // 600 DPI would give 5100 by 6600. The longer side is held at 5000, and the width becomes 5100
    // × 5000 / 6600 = 3863.6, rounded to 3864.
    EXPECT_EQ(QImage(file("x-p2.png")).size(), QSize(3864, 5000));

    // Skipping stray indexes is fine only while a page remains. Here both are out of range, and
    // the empty selection is an error, not an empty list.
    const auto none = PDFEngine::exportPagesAsImages(url("x.pdf"), {3, 9}, PDFImageExportFormat::png, 72, 1, context());
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().userFacingMessage(), QStringLiteral("Select at least one page to continue."));
}

TEST_F(PDFPageExport, LossyFormatsTakeTheQualityAndEveryFormatKeepsTheResolution)
{
    writePDF(file("x.pdf"), {letter});
    const auto jpeg = PDFEngine::exportPagesAsImages(url("x.pdf"), {0}, PDFImageExportFormat::jpeg, 300, 0.88, context());
    ASSERT_TRUE(jpeg) << jpeg.error().userFacingMessage().toStdString();
    EXPECT_EQ(jpeg->first().url, url("x-p1.jpeg"));
    // The quality is given as a fraction and arrives in the JPEG on the scale of 100, so 0.88
    // reads back as 88.
    EXPECT_EQ(identify(QStringLiteral("%Q"), file("x-p1.jpeg")), QStringLiteral("88"));
    EXPECT_NEAR(identify(QStringLiteral("%x"), file("x-p1.jpeg")).toDouble(), 300, 0.01);

    const auto tiff = PDFEngine::exportPagesAsImages(url("x.pdf"), {0}, PDFImageExportFormat::tiff, 300, 0.88, context());
    ASSERT_TRUE(tiff) << tiff.error().userFacingMessage().toStdString();
    EXPECT_EQ(tiff->first().contentType, ContentType(QStringLiteral("image/tiff")));
    EXPECT_NEAR(identify(QStringLiteral("%x"), file("x-p1.tiff")).toDouble(), 300, 0.01);
    EXPECT_EQ(QImage(file("x-p1.tiff")).size(), QSize(2550, 3300));

    const auto heic = PDFEngine::exportPagesAsImages(url("x.pdf"), {0}, PDFImageExportFormat::heic, 300, 0.6, context());
    // HEIC comes last because this branch ends the test early; checks placed after it would not
    // run on a system without the encoder.
    if (!heic) {
        // Only where libheif has no HEVC encoder.
        EXPECT_EQ(heic.error().userFacingMessage(), QStringLiteral("Could not create HEIC file."));
        return;
    }
    EXPECT_EQ(heic->first().url, url("x-p1.heic"));
    EXPECT_TRUE(run(QStringLiteral("heif-info"), {file("x-p1.heic")}).contains(QStringLiteral("2550x3300")));
    // The option -s3 prints the bare value without its tag name, and trimming removes the line
    // break after it.
    EXPECT_EQ(run(QStringLiteral("exiftool"), {QStringLiteral("-s3"), QStringLiteral("-XResolution"), file("x-p1.heic")})
                  .trimmed(),
              QStringLiteral("300"));
}

// Page size, stored pixels and drawn resolution are checked separately, because a picture can be
// scaled on the page without its pixels changing.
TEST_F(PDFImagesToPDF, PagesFollowThePresetAndTheMargin)
{
    struct Case {
        QSize pixels;
        PDFPageSizePreset preset;
        double margin;
        QString page;
        QSize stored;
        // Left empty for the fixed paper sizes, where the resolution is not checked.
        QString ppi;
    };
    // The first photo is reduced to 3508 pixels on its long side, so 3000 becomes 3000 × 3508 /
    // 4000 = 2631. The original preset counts one pixel as one point and adds the margin twice:
    // 1000 + 2 × 24 = 1048. In the 20-pixel case 48 ppi means the picture covers 30 points, so 70
    // points of the 100 stay free and not the 80 asked for. The last photo is stored at its own
    // size although it is enlarged on the page.
    const QList<Case> cases{
        {{4000, 3000}, PDFPageSizePreset::a4, 24, QStringLiteral("841.89 x 595.28"), {3508, 2631}, {}},
        {{1000, 800}, PDFPageSizePreset::original, 24, QStringLiteral("1048 x 848"), {1000, 800}, QStringLiteral("72")},
        {{1000, 800}, PDFPageSizePreset::original, 0, QStringLiteral("1000 x 800"), {1000, 800}, QStringLiteral("72")},
        {{20, 20}, PDFPageSizePreset::original, 40, QStringLiteral("100 x 100"), {20, 20}, QStringLiteral("48")},
        {{300, 400}, PDFPageSizePreset::letter, 24, QStringLiteral("612 x 792"), {300, 400}, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Numbering keeps the outputs from colliding. The check after the loop opens photo5, so it
        // depends on the position of the last case in the list.
        const QString name = QStringLiteral("photo%1.jpg").arg(++n);
        writePhoto(file(name), c.pixels);
        const auto artifact = PDFEngine::imagesToPDF({QUrl::fromLocalFile(file(name))}, c.preset, c.margin, context());
        ASSERT_TRUE(artifact) << artifact.error().userFacingMessage().toStdString();
        const QString out = file(QStringLiteral("photo%1-images.pdf").arg(n));
        EXPECT_EQ(artifact->url, QUrl::fromLocalFile(out));
        EXPECT_EQ(artifact->note, QStringLiteral("1 page"));
        EXPECT_EQ(pageSize(out, 1), c.page) << name.toStdString();
        const QList<QStringList> pictures = images(out);
        ASSERT_EQ(pictures.size(), 1);
        EXPECT_EQ(QSize(pictures[0][3].toInt(), pictures[0][4].toInt()), c.stored) << name.toStdString();
        EXPECT_EQ(pictures[0][8], QStringLiteral("jpeg"));
        if (!c.ppi.isEmpty()) {
            EXPECT_EQ(pictures[0][12], c.ppi) << name.toStdString();
        }
        run(QStringLiteral("qpdf"), {QStringLiteral("--check"), out});
    }
    // The fitted photo is centred: white on both sides of a landscape picture on a portrait Letter page.
    const QImage page = render(file("photo5-images.pdf"), 1, 36);
    // The fifth photo, 300 by 400, has 564 by 744 points inside its margins. The height limits the
    // scale to 1.86, which makes it 558 points wide and leaves 27 of the 612 points free on either
    // side.
    EXPECT_EQ(page.pixelColor(3, page.height() / 2), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(page.width() - 4, page.height() / 2), QColor(Qt::white));
    // Without this, a blank page would pass the two checks above.
    EXPECT_NE(page.pixelColor(page.width() / 2, page.height() / 2), QColor(Qt::white));
}

TEST_F(PDFImagesToPDF, TransparencyStaysLosslessAndOneBadImageWritesNothing)
{
    QImage clear(200, 100, QImage::Format_ARGB32);
    // An alpha of 100 out of 255 makes the whole picture translucent, and JPEG cannot hold that.
    clear.fill(QColor(0, 200, 0, 100));
    ASSERT_TRUE(clear.save(file("clear.png")));
    writePhoto(file("photo.jpg"), QSize(300, 200));
    const auto artifact = PDFEngine::imagesToPDF({url("clear.png"), url("photo.jpg")}, PDFPageSizePreset::a4, 10, context());
    ASSERT_TRUE(artifact) << artifact.error().userFacingMessage().toStdString();
    EXPECT_EQ(artifact->note, QStringLiteral("2 pages"));
    // The output takes its name from the first picture in the list.
    const QList<QStringList> pictures = images(file("clear-images.pdf"));
    // Two pictures give three rows, because the transparency of the first is stored as a soft mask
    // of its own, listed right after it. The value "image" in column 8 marks an encoding other
    // than JPEG, so no quality is lost.
    ASSERT_EQ(pictures.size(), 3);
    EXPECT_EQ(pictures[0][2], QStringLiteral("image"));
    EXPECT_EQ(pictures[0][8], QStringLiteral("image"));
    EXPECT_EQ(pictures[1][2], QStringLiteral("smask"));
    EXPECT_EQ(pictures[2][8], QStringLiteral("jpeg"));

    QFile bad(file("bad.png"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    const QStringList before = entries();
    // The good photo comes first, so the failure is met only after one usable picture, and still
    // no partial PDF may appear.
    const auto failed = PDFEngine::imagesToPDF({url("photo.jpg"), url("bad.png")}, PDFPageSizePreset::a4, 0, context());
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().userFacingMessage(), QStringLiteral("Could not open PDF file: bad.png"));
    EXPECT_EQ(entries(), before);
    const auto empty = PDFEngine::imagesToPDF({}, PDFPageSizePreset::a4, 0, context());
    // An empty list is an error, not a PDF without pages.
    ASSERT_FALSE(empty);
}

TEST_F(PDFCompression, CancellingInThePageLoopLeavesNothingBehind)
{
    writePDF(file("x.pdf"), QList<QSizeF>(4, letter));
    const QStringList before = entries();
    // The operation has to run with the context handed to the lambda, since that is the one the
    // helper cancels; using context() inside would let the job run to its end.
    const auto compressed = cancelledAtFirstReport(context(), [&](const JobContext& held) {
        return PDFEngine::compress(url("x.pdf"), PDFCompressionPreset::balanced, alreadyOptimal, held);
    });
    // The outer value says that a result arrived at all, and the inner one must hold an error.
    // Both have to be checked before error() is read.
    ASSERT_TRUE(compressed && !*compressed);
    EXPECT_TRUE(compressed->error().isCancellation());
    EXPECT_EQ(entries(), before);

    // The first page is placed before the first report; no later page is.
    const auto exported = cancelledAtFirstReport(context(), [&](const JobContext& held) {
        return first(PDFEngine::exportPagesAsImages(url("x.pdf"), {0, 1, 2, 3}, PDFImageExportFormat::png, 72, 1, held));
    });
    ASSERT_TRUE(exported && !*exported);
    EXPECT_TRUE(exported->error().isCancellation());
    // Export places its files one by one, so a page finished before the cancellation stays,
    // whereas compress() above leaves nothing.
    QStringList expected = before + QStringList{QStringLiteral("x-p1.png")};
    QStringList left = entries();
    // Sorting both lists keeps the comparison independent of where the new name falls in the
    // folder listing.
    expected.sort();
    left.sort();
    EXPECT_EQ(left, expected);
}

} // namespace PDFRenderingOperationsTestFile
