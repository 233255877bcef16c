// Merging twenty 50-page PDFs and splitting one of 500 pages, against qpdf's
// own page copying (`qpdf --empty --pages … --`, `qpdf --split-pages`) on the
// same files.

#include "BenchRegistry.h"
#include "PDFBenchSupport.h"

#include "tools/pdf/engine/PDFEngine.h"

#include <QDir>
#include <QTemporaryDir>

using namespace pdfbench;

namespace {

int runMerge(const QStringList& arguments)
{
    const int runs = runsFrom(arguments, 5);
    const QString qpdf = qpdfProgram();
    if (qpdf.isEmpty())
        return 2;
    QTemporaryDir dir;
    QList<QUrl> inputs;
    QStringList paths;
    for (int i = 0; i < 20; ++i) {
        const QString path = dir.filePath(QStringLiteral("part-%1.pdf").arg(i + 1, 2, 10, QLatin1Char('0')));
        if (!writePDF(path, 50, i))
            return 2;
        inputs.append(QUrl::fromLocalFile(path));
        paths.append(path);
    }
    int run = 0;
    Timings t;
    const auto oursRound = [&] {
        // Each run into a folder of its own, so every run writes the same name.
        const QString folder = dir.filePath(QStringLiteral("ours-%1").arg(run++));
        QDir().mkpath(folder);
        return PDFEngine::merge(inputs, contextFor(folder)).has_value();
    };
    const QStringList peerArguments = QStringList{QStringLiteral("--empty"), QStringLiteral("--pages")} + paths
        + QStringList{QStringLiteral("--"), dir.filePath(QStringLiteral("peer.pdf"))};
    const auto peerRound = [&] { return runPeer(qpdf, peerArguments).has_value(); };
    t = interleaved(runs, oursRound, peerRound);
    return report(QStringLiteral("pdfMerge: twenty 50-page PDFs into one"), t,
                  QStringLiteral("qpdf --empty --pages … --"));
}

int runSplit(const QStringList& arguments)
{
    const int runs = runsFrom(arguments, 5);
    const QString qpdf = qpdfProgram();
    if (qpdf.isEmpty())
        return 2;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("book.pdf"));
    if (!writePDF(source, 500, 1))
        return 2;
    QList<PDFPageItem> pages;
    for (int i = 0; i < 500; ++i) {
        PDFPageItem item;
        item.originalIndex = i;
        pages.append(item);
    }
    int run = 0;
    Timings t;
    const auto oursRound = [&] {
        const QString folder = dir.filePath(QStringLiteral("ours-%1").arg(run++));
        QDir().mkpath(folder);
        const auto written = PDFEngine::split(QUrl::fromLocalFile(source), pages, false, contextFor(folder));
        return written && written->size() == 500;
    };
    QDir().mkpath(dir.filePath(QStringLiteral("peer")));
    const QStringList peerArguments = {QStringLiteral("--split-pages"), source,
                                       dir.filePath(QStringLiteral("peer/book-page-%d.pdf"))};
    const auto peerRound = [&] { return runPeer(qpdf, peerArguments).has_value(); };
    t = interleaved(runs, oursRound, peerRound);
    return report(QStringLiteral("pdfSplit: a 500-page PDF into one-page PDFs"), t, QStringLiteral("qpdf --split-pages"));
}

} // namespace

BRIMORA_BENCH(pdfMerge, "merging twenty generated 50-page PDFs vs qpdf --empty --pages", runMerge);
BRIMORA_BENCH(pdfSplit, "splitting a generated 500-page PDF vs qpdf --split-pages", runSplit);
