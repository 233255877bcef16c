// Merging twenty 50-page PDFs and splitting one of 500 pages, against qpdf's
// own page copying (`qpdf --empty --pages … --`, `qpdf --split-pages`) on the
// same files.

#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "tools/pdf/engine/PDFEngine.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

using namespace peertiming;

namespace {

bool writePDF(const QString& path, int pages, int seed)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        for (int line = 0; line < 40; ++line)
            painter.drawText(QPointF(60, 60 + line * 17),
                             QStringLiteral("Document %1, page %2, line %3: the quick brown fox jumps over the lazy dog")
                                 .arg(seed)
                                 .arg(page + 1)
                                 .arg(line + 1));
        painter.fillRect(QRectF(60, 740, 120 + page % 300, 20), QColor::fromHsv((seed * 37 + page) % 360, 160, 200));
    }
    return painter.end();
}

// A context whose outputs go to folder, as a job's would.
JobContext contextFor(const QString& folder)
{
    JobContext context;
    context.outputPolicy.destination = OutputDestination::customFolder(QUrl::fromLocalFile(folder));
    context.outputLocations.home = folder;
    context.noteTemplates = {QStringLiteral("%d pages"), QStringLiteral("Page %d"), {}, {}, {}};
    return context;
}

struct Timings {
    std::vector<double> ours;
    std::vector<double> peer;
};

int report(const QString& title, const Timings& t, const QString& peerCommand)
{
    QTextStream out(stdout);
    if (t.ours.empty() || t.peer.empty()) {
        QTextStream(stderr) << "a run failed\n";
        return 1;
    }
    out << title << ", " << t.ours.size() << " runs, medians\n";
    out << QStringLiteral("  ours  %1 ms\n").arg(median(t.ours), 9, 'f', 1);
    out << QStringLiteral("  peer  %1 ms  (%2)\n").arg(median(t.peer), 9, 'f', 1).arg(peerCommand);
    out << QStringLiteral("  ratio ours/peer: %1\n").arg(median(t.ours) / median(t.peer), 0, 'f', 3);
    return 0;
}

QString qpdfProgram()
{
    const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    if (qpdf.isEmpty())
        QTextStream(stderr) << "qpdf is missing: run bench/install-peers\n";
    return qpdf;
}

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
    t.ours = timed(runs, [&] {
        // Each run into a folder of its own, so every run writes the same name.
        const QString folder = dir.filePath(QStringLiteral("ours-%1").arg(run++));
        QDir().mkpath(folder);
        return PDFEngine::merge(inputs, contextFor(folder)).has_value();
    });
    const QStringList peerArguments = QStringList{QStringLiteral("--empty"), QStringLiteral("--pages")} + paths
        + QStringList{QStringLiteral("--"), dir.filePath(QStringLiteral("peer.pdf"))};
    t.peer = timed(runs, [&] { return runPeer(qpdf, peerArguments).has_value(); });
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
    t.ours = timed(runs, [&] {
        const QString folder = dir.filePath(QStringLiteral("ours-%1").arg(run++));
        QDir().mkpath(folder);
        const auto written = PDFEngine::split(QUrl::fromLocalFile(source), pages, false, contextFor(folder));
        return written && written->size() == 500;
    });
    QDir().mkpath(dir.filePath(QStringLiteral("peer")));
    const QStringList peerArguments = {QStringLiteral("--split-pages"), source,
                                       dir.filePath(QStringLiteral("peer/book-page-%d.pdf"))};
    t.peer = timed(runs, [&] { return runPeer(qpdf, peerArguments).has_value(); });
    return report(QStringLiteral("pdfSplit: a 500-page PDF into one-page PDFs"), t, QStringLiteral("qpdf --split-pages"));
}

} // namespace

BRIMORA_BENCH(pdfMerge, "merging twenty generated 50-page PDFs vs qpdf --empty --pages", runMerge);
BRIMORA_BENCH(pdfSplit, "splitting a generated 500-page PDF vs qpdf --split-pages", runSplit);
