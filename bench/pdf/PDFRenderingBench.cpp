// Compressing a 50-page PDF by re-rendering, against `pdftoppm -r 150 -jpeg
// -jpegopt quality=62` followed by `img2pdf` (Ghostscript's /ebook setting runs
// beside them as the size reference); and exporting 20 pages as 300 DPI PNG,
// against `pdftoppm -r 300 -png` on the same file.

#include "BenchRegistry.h"
#include "PDFBenchSupport.h"

#include "tools/pdf/engine/PDFEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace pdfbench;

namespace {

// Both benchmarks here write an illustrated PDF into a temporary folder, then time PDFEngine and
// command-line tools on that same file. Each run function returns 2 before timing anything if a
// tool is missing or the source can't be written. Otherwise it wraps one round of each side in a
// lambda that reports success, passes both to interleaved, and returns what report makes of the
// timings. The compression benchmark also keeps its output paths, so that file sizes can be
// compared once the timing is over.
qint64 sizeOf(const QString& path) { return QFileInfo(path).size(); }

int runCompress(const QStringList& arguments)
{
    const int runs = runsFrom(arguments, 3);
    const QString pdftoppm = peerProgram(QStringLiteral("pdftoppm"));
    const QString img2pdf = peerProgram(QStringLiteral("img2pdf"));
    const QString gs = peerProgram(QStringLiteral("gs"));
    // Ghostscript is required up front like the two timed tools, even though it only supplies a
    // reference size.
    if (pdftoppm.isEmpty() || img2pdf.isEmpty() || gs.isEmpty())
        return 2;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("report.pdf"));
    if (!writeIllustratedPDF(source, 50))
        return 2;
    int run = 0;
    QString ours;
    Timings t;
    const auto oursRound = [&] {
        // The counter is captured by reference and goes up with each call, so rounds write to
        // ours-0, ours-1 and so on, and no round meets an earlier one's output.
        const QString folder = dir.filePath(QStringLiteral("ours-%1").arg(run++));
        QDir().mkpath(folder);
        const auto artifact = PDFEngine::compress(QUrl::fromLocalFile(source), PDFCompressionPreset::balanced,
                                                  QStringLiteral("Already optimal (%@)"), contextFor(folder));
        // Holds the path of the last successful round, whose file stays in the temporary folder
        // until this function returns and is measured for the size line.
        if (artifact)
            ours = artifact->url->toLocalFile();
        return artifact.has_value();
    };
    const QString pages = dir.filePath(QStringLiteral("peer-pages"));
    const QString peerOut = dir.filePath(QStringLiteral("peer.pdf"));
    const auto peerRound = [&] {
        // The folder is emptied first because the listing below picks up every .jpg in it; a page
        // left from an earlier round would be joined in as well.
        QDir(pages).removeRecursively();
        QDir().mkpath(pages);
        if (!runPeer(pdftoppm, {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-jpeg"),
                                QStringLiteral("-jpegopt"), QStringLiteral("quality=62"), source,
                                pages + QStringLiteral("/p")}))
            return false;
        QStringList images;
        // pdftoppm pads page numbers with zeros to one width, so sorting by name gives page order:
        // p-02.jpg comes before p-10.jpg. img2pdf places the images in the order of its arguments.
        for (const QString& name : QDir(pages).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
            images.append(pages + QLatin1Char('/') + name);
        // Rendering and joining together make up one peer round, since neither tool alone yields
        // the compressed PDF.
        return runPeer(img2pdf, images << QStringLiteral("-o") << peerOut).has_value();
    };
    t = interleaved(runs, oursRound, peerRound);
    const QString reference = dir.filePath(QStringLiteral("ebook.pdf"));
    // This runs once, after interleaved has returned, so it adds nothing to either side's time. If
    // it fails, the size line says "failed" and the returned status is unaffected.
    const bool referenced = runPeer(gs, {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                                         QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=pdfwrite"),
                                         QStringLiteral("-dPDFSETTINGS=/ebook"), QStringLiteral("-sOutputFile=") + reference,
                                         source})
                                .has_value();
    const int status = report(QStringLiteral("pdfCompress: a 50-page illustrated PDF at balanced"), t,
                              QStringLiteral("pdftoppm -r 150 -jpeg -jpegopt quality=62, then img2pdf"));
    QTextStream out(stdout);
    // A KB is 1000 bytes here and the division drops the remainder, so 1,234,567 bytes print as
    // 1234 KB. The last placeholder carries its own unit because it may hold a word instead of a
    // size.
    out << QStringLiteral("  sizes: input %1 KB, ours %2 KB, peer %3 KB, gs /ebook %4\n")
               .arg(sizeOf(source) / 1000)
               .arg(sizeOf(ours) / 1000)
               .arg(sizeOf(peerOut) / 1000)
               .arg(referenced ? QString::number(sizeOf(reference) / 1000) + QStringLiteral(" KB")
                               : QStringLiteral("failed"));
    return status;
}

int runPageImages(const QStringList& arguments)
{
    const int runs = runsFrom(arguments, 3);
    const QString pdftoppm = peerProgram(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        return 2;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("report.pdf"));
    const int pages = fullOrSmoke(20, 1);
    if (!writeIllustratedPDF(source, pages))
        return 2;
    // Page indexes count from zero, so 20 pages give 0 to 19.
    QList<qint64> indexes;
    for (qint64 i = 0; i < pages; ++i)
        indexes.append(i);
    int run = 0;
    Timings t;
    const auto oursRound = [&] {
        const QString folder = dir.filePath(QStringLiteral("ours-%1").arg(run++));
        QDir().mkpath(folder);
        return PDFEngine::exportPagesAsImages(QUrl::fromLocalFile(source), indexes, PDFImageExportFormat::png, 300, 1,
                                              contextFor(folder))
            .has_value();
    };
    // A file name prefix, not a folder: pdftoppm appends a dash, the page number and the extension
    // to it.
    const QString prefix = dir.filePath(QStringLiteral("peer"));
    const auto peerRound = [&] {
        return runPeer(pdftoppm, {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), source, prefix})
            .has_value();
    };
    t = interleaved(runs, oursRound, peerRound);
    return report(QStringLiteral("pdfPageImages: %1 pages as 300 DPI PNG").arg(pages), t, QStringLiteral("pdftoppm -r 300 -png"));
}

} // namespace

BRIMORA_BENCH(pdfCompress, "a 50-page PDF compressed at balanced vs pdftoppm + img2pdf (gs /ebook for size)",
              runCompress);
BRIMORA_BENCH(pdfPageImages, "20 pages exported as 300 DPI PNG vs pdftoppm -r 300 -png", runPageImages);
