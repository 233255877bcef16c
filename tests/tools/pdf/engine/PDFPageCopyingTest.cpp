#include "PDFFixtures.h"

#include "tools/pdf/engine/PDFEngine.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PDFPageCopyingTestFile {

using namespace PDFFixtures;

namespace {

using PDFMerge = PDFEngineTest;
using PDFOrganize = PDFEngineTest;

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

PDFPageItem item(qint64 index, qint64 delta = 0, bool selected = false)
{
    PDFPageItem page;
    page.originalIndex = index;
    page.rotationDelta = delta;
    page.isSelected = selected;
    return page;
}

// The PDF with an outline entry "<prefix> <n>" per page n, written by Ghostscript,
// and the second page's entry nested under the first's.
void writeOutlinedPDF(const QString& path, const QString& prefix, int pages)
{
    const QString plain = path + QStringLiteral(".plain.pdf");
    const QString marks = path + QStringLiteral(".marks.ps");
    writePDF(plain, QList<QSizeF>(pages, letter));
    QFile file(marks);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int page = 1; page <= pages; ++page)
        file.write(QStringLiteral("[%1/Title (%2 %3) /Page %3 /OUT pdfmark\n")
                       .arg(page == 1 && pages > 1 ? QStringLiteral("/Count 1 ") : QString(), prefix)
                       .arg(page)
                       .toLatin1());
    file.close();
    run(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                               QStringLiteral("-sDEVICE=pdfwrite"), QStringLiteral("-o"), path, plain, marks});
    QFile::remove(plain);
    QFile::remove(marks);
}

// "title@page" for each outline entry, depth first, kids indented by two spaces.
QStringList outline(const QString& pdf)
{
    const QStringList arguments{QStringLiteral("--json"), QStringLiteral("--json-key=outlines"), pdf};
    const QJsonDocument json = QJsonDocument::fromJson(run(QStringLiteral("qpdf"), arguments).toUtf8());
    QStringList entries;
    std::function<void(const QJsonArray&, const QString&)> walk = [&](const QJsonArray& items, const QString& indent) {
        for (const QJsonValue& value : items) {
            const QJsonObject entry = value.toObject();
            entries << indent + entry.value(QStringLiteral("title")).toString() + QLatin1Char('@')
                           + QString::number(entry.value(QStringLiteral("destpageposfrom1")).toInt());
            walk(entry.value(QStringLiteral("kids")).toArray(), indent + QStringLiteral("  "));
        }
    };
    walk(json.object().value(QStringLiteral("outlines")).toArray(), {});
    return entries;
}

} // namespace

TEST_F(PDFMerge, OutlinesComeAlongInPageOrderAndSplitsKeepTheirPagesEntries)
{
    writeOutlinedPDF(file("a.pdf"), QStringLiteral("A"), 2);
    writeOutlinedPDF(file("b.pdf"), QStringLiteral("B"), 3);
    ASSERT_EQ(outline(file("b.pdf")), QStringList({"B 1@1", "  B 2@2", "B 3@3"}));

    const auto merged = PDFEngine::merge({url("a.pdf"), url("b.pdf")}, context());
    ASSERT_TRUE(merged) << merged.error().userFacingMessage().toStdString();
    EXPECT_EQ(outline(file("a-merged.pdf")), QStringList({"A 1@1", "  A 2@2", "B 1@3", "  B 2@4", "B 3@5"}));
    EXPECT_EQ(exitCode(QStringLiteral("qpdf"), {QStringLiteral("--check"), file("a-merged.pdf")}), 0);

    // Page 2 and 3 of b: the entry of page 1 goes, its kept child moves up.
    const auto split = PDFEngine::exportOrganized(url("b.pdf"), {item(1), item(2)}, false, context());
    ASSERT_TRUE(split) << split.error().userFacingMessage().toStdString();
    EXPECT_EQ(outline(split->url->toLocalFile()), QStringList({"B 2@1", "B 3@2"}));
}

TEST_F(PDFMerge, AnOwnerRestrictedInputKeepsItsRestrictionsInTheMerge)
{
    writePDF(file("plain.pdf"), {letter});
    writePDF(file("other.pdf"), {letter, letter});
    run(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QString(), QStringLiteral("owner"), QStringLiteral("256"),
                                 QStringLiteral("--print=none"), QStringLiteral("--extract=n"), QStringLiteral("--"),
                                 file("plain.pdf"), file("restricted.pdf")});

    const auto merged = PDFEngine::merge({url("other.pdf"), url("restricted.pdf")}, context());
    ASSERT_TRUE(merged) << merged.error().userFacingMessage().toStdString();
    const QString output = file("other-merged.pdf");
    EXPECT_EQ(pageCount(output), 3);
    EXPECT_EQ(exitCode(QStringLiteral("qpdf"), {QStringLiteral("--is-encrypted"), output}), 0);
    const QString shown = run(QStringLiteral("qpdf"), {QStringLiteral("--show-encryption"), output});
    EXPECT_TRUE(shown.contains(QStringLiteral("print low resolution: not allowed"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("extract for any purpose: not allowed"))) << shown.toStdString();
    // Still the owner's: the same owner password lifts them.
    EXPECT_EQ(exitCode(QStringLiteral("qpdf"), {QStringLiteral("--decrypt"), QStringLiteral("--password=owner"), output,
                                                file("lifted.pdf")}),
              0);
}

TEST_F(PDFMerge, JoinsPDFsAndAPhotoFittedIntoTheFirstPageTurnedToThePhoto)
{
    writePDF(file("a.pdf"), {letter, letter});
    writePhoto(file("photo.jpg"), QSize(4000, 3000));
    writePDF(file("b.pdf"), {letter, letter, QSizeF(300, 500)});

    const auto artifact = PDFEngine::merge({url("a.pdf"), url("photo.jpg"), url("b.pdf")}, context());
    ASSERT_TRUE(artifact) << artifact.error().userFacingMessage().toStdString();
    EXPECT_EQ(artifact->url, url("a-merged.pdf"));
    EXPECT_EQ(artifact->note, QStringLiteral("6 pages"));
    EXPECT_EQ(artifact->kind, ArtifactKind::file);
    EXPECT_EQ(artifact->contentType, ContentType::pdf());

    const QString merged = file("a-merged.pdf");
    EXPECT_EQ(pageCount(merged), 6);
    EXPECT_EQ(pageSize(merged, 3), QStringLiteral("792 x 594"));
    EXPECT_EQ(pageSize(merged, 6), QStringLiteral("300 x 500"));
    const QList<QStringList> pictures = images(merged);
    // page num type width height color comp bpc enc …
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures[0][0], QStringLiteral("3"));
    EXPECT_EQ(pictures[0][3], QStringLiteral("3508"));
    EXPECT_EQ(pictures[0][4], QStringLiteral("2631"));
    EXPECT_EQ(pictures[0][8], QStringLiteral("jpeg"));
    run(QStringLiteral("qpdf"), {QStringLiteral("--check"), merged});
}

TEST_F(PDFMerge, SmallImagesKeepTheirPixelSizeAndAlphaStaysLossless)
{
    QImage clear(400, 300, QImage::Format_ARGB32);
    clear.fill(QColor(0, 200, 0, 100));
    ASSERT_TRUE(clear.save(file("first.png")));

    const auto artifact = PDFEngine::merge({url("first.png")}, context());
    ASSERT_TRUE(artifact) << artifact.error().userFacingMessage().toStdString();
    EXPECT_EQ(artifact->note, QStringLiteral("1 page"));
    EXPECT_EQ(pageSize(file("first-merged.pdf"), 1), QStringLiteral("400 x 300"));
    const QList<QStringList> pictures = images(file("first-merged.pdf"));
    ASSERT_EQ(pictures.size(), 2); // the picture and its soft mask
    EXPECT_EQ(pictures[0][2], QStringLiteral("image"));
    EXPECT_EQ(pictures[0][8], QStringLiteral("image"));
    EXPECT_EQ(pictures[1][2], QStringLiteral("smask"));
    run(QStringLiteral("qpdf"), {QStringLiteral("--check"), file("first-merged.pdf")});
}

TEST_F(PDFMerge, ALockedPDFOrABrokenImageAnywhereFailsWithItsNameAndWritesNothing)
{
    writePDF(file("a.pdf"), {letter});
    writePDF(file("plain.pdf"), {letter});
    run(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("user"), QStringLiteral("owner"),
                                 QStringLiteral("256"), QStringLiteral("--"), file("plain.pdf"), file("locked.pdf")});
    QFile broken(file("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray("\xFF\xD8\xFF\xE0 not really a picture"));
    broken.close();
    const QStringList before = entries();

    const struct {
        QList<QUrl> inputs;
        QString message;
    } cases[] = {
        {{url("a.pdf"), url("locked.pdf")}, "locked.pdf is password-protected. Unlock it in Protect & Unlock first."},
        {{url("a.pdf"), url("broken.jpg"), url("plain.pdf")}, "Could not open image file: broken.jpg"},
        {{url("missing.pdf")}, "Could not open PDF file: missing.pdf"},
        {{}, "Add at least one file first."},
    };
    for (const auto& c : cases) {
        const auto artifact = PDFEngine::merge(c.inputs, context());
        ASSERT_FALSE(artifact);
        EXPECT_EQ(artifact.error().userFacingMessage(), c.message);
        EXPECT_EQ(entries(), before);
    }
}

TEST_F(PDFMerge, NeverReplacesAnOutputAndTwoMergesAtOnceTakeTwoNames)
{
    writePDF(file("a.pdf"), {letter, letter});
    QFile taken(file("a-merged.pdf"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("the user's own file");
    taken.close();

    const auto second = PDFEngine::merge({url("a.pdf")}, context());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->url, url("a-merged-2.pdf"));
    EXPECT_EQ(bytesOf(file("a-merged.pdf")), QByteArray("the user's own file"));

    QFile::remove(file("a-merged.pdf"));
    QFile::remove(file("a-merged-2.pdf"));
    const JobContext shared = context();
    auto first = QtConcurrent::run([&] { return PDFEngine::merge({url("a.pdf")}, shared); });
    auto other = QtConcurrent::run([&] { return PDFEngine::merge({url("a.pdf")}, shared); });
    const auto one = first.result();
    const auto two = other.result();
    ASSERT_TRUE(one && two);
    EXPECT_EQ(QSet<QUrl>({*one->url, *two->url}), QSet<QUrl>({url("a-merged.pdf"), url("a-merged-2.pdf")}));
    EXPECT_EQ(pageCount(file("a-merged.pdf")), 2);
    EXPECT_EQ(pageCount(file("a-merged-2.pdf")), 2);
}

TEST_F(PDFMerge, ACancelBetweenInputsLeavesNoHiddenFileAndNoOutput)
{
    writePDF(file("a.pdf"), {letter});
    writePDF(file("b.pdf"), {letter});
    const QStringList before = entries();
    const auto result = cancelledAtFirstReport(
        context(), [&](const JobContext& held) { return PDFEngine::merge({url("a.pdf"), url("b.pdf")}, held); });
    ASSERT_TRUE(result && !*result);
    EXPECT_TRUE(result->error().isCancellation());
    EXPECT_EQ(entries(), before);
}

TEST_F(PDFOrganize, WritesListedPagesInOrderTurnedByTheirDeltas)
{
    writePDF(file("plain.pdf"), {letter, letter, letter, letter, letter});
    run(QStringLiteral("qpdf"), {file("plain.pdf"), QStringLiteral("--rotate=90:2"), QStringLiteral("--rotate=270:4"),
                                 file("x.pdf")});
    ASSERT_EQ(rotations(file("x.pdf"), 1, 5), QList<int>({0, 90, 0, 270, 0}));

    const QList<PDFPageItem> pages = {item(1, 270), item(3, 180), item(0), item(0, 90)};
    const auto artifact = PDFEngine::exportOrganized(url("x.pdf"), pages, false, context());
    ASSERT_TRUE(artifact) << artifact.error().userFacingMessage().toStdString();
    EXPECT_EQ(artifact->url, url("x-organized.pdf"));
    EXPECT_EQ(artifact->note, QStringLiteral("4 pages"));
    EXPECT_EQ(rotations(file("x-organized.pdf"), 1, 4), QList<int>({0, 90, 0, 90}));
    run(QStringLiteral("qpdf"), {QStringLiteral("--check"), file("x-organized.pdf")});
    // The source is left as it was.
    EXPECT_EQ(rotations(file("x.pdf"), 1, 5), QList<int>({0, 90, 0, 270, 0}));
    // Each copy of a page listed twice turns from the source page, not from the copy before it.
    const auto twice = PDFEngine::exportOrganized(url("x.pdf"), {item(0, 90), item(0), item(1, 90), item(1, 90)},
                                                  false, context());
    ASSERT_TRUE(twice);
    EXPECT_EQ(rotations(file("x-organized-2.pdf"), 1, 4), QList<int>({90, 0, 180, 180}));

    const auto extracted = PDFEngine::exportOrganized(url("x.pdf"), {item(4, 0, true), item(2)}, true, context());
    ASSERT_TRUE(extracted);
    EXPECT_EQ(extracted->url, url("x-extracted.pdf"));
    EXPECT_EQ(pageCount(file("x-extracted.pdf")), 1);

    const auto none = PDFEngine::exportOrganized(url("x.pdf"), pages, true, context());
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().userFacingMessage(), QStringLiteral("Select at least one page to continue."));
}

TEST_F(PDFOrganize, SplitWritesOnePDFPerSelectedPageNamedByItsSourceNumber)
{
    writePDF(file("x.pdf"), {letter, letter, letter, letter, QSizeF(300, 400)});
    QList<double> progress;
    JobContext watched = context();
    watched.onProgress = [&](double fraction) { progress.append(fraction); };
    const QList<PDFPageItem> pages = {item(0), item(1, 0, true), item(2), item(4, 90, true)};

    const auto artifacts = PDFEngine::split(url("x.pdf"), pages, true, watched);
    ASSERT_TRUE(artifacts) << artifacts.error().userFacingMessage().toStdString();
    ASSERT_EQ(artifacts->size(), 2);
    EXPECT_EQ(artifacts->at(0).url, url("x-page-2.pdf"));
    EXPECT_EQ(artifacts->at(0).note, QStringLiteral("Page 2"));
    EXPECT_EQ(artifacts->at(1).url, url("x-page-5.pdf"));
    EXPECT_EQ(artifacts->at(1).note, QStringLiteral("Page 5"));
    EXPECT_EQ(progress, QList<double>({0.5, 1.0}));
    EXPECT_EQ(pageSize(file("x-page-5.pdf"), 1), QStringLiteral("300 x 400"));
    EXPECT_EQ(rotations(file("x-page-5.pdf"), 1, 1), QList<int>({90}));

    const auto again = PDFEngine::split(url("x.pdf"), pages, true, context());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->at(0).url, url("x-page-2-2.pdf"));
}

} // namespace PDFPageCopyingTestFile
