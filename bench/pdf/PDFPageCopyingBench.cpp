// Merging twenty 50-page PDFs and splitting one of 500 pages, against qpdf's
// own page copying (`qpdf --empty --pages … --`, `qpdf --split-pages`) on the
// same files.

#include "BenchRegistry.h"
#include "PDFBenchSupport.h"

#include "tools/pdf/engine/PDFEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    // The peer too writes a new file each round: written over the last round's,
    // it would pay what replacing a file costs, which ours never does.
    int peerRun = 0;
    const auto peerRound = [&] {
        const QStringList arguments = QStringList{QStringLiteral("--empty"), QStringLiteral("--pages")} + paths
            + QStringList{QStringLiteral("--"), dir.filePath(QStringLiteral("peer-%1.pdf").arg(peerRun++))};
        return runPeer(qpdf, arguments).has_value();
    };
    t = interleaved(runs, oursRound, peerRound);
    return report(QStringLiteral("pdfMerge: twenty 50-page PDFs into one"), t,
                  QStringLiteral("qpdf --empty --pages … --"));
}

// A PostScript book of pages of text in two fonts and a filled bar, turned into
// a PDF by Ghostscript, as print-to-PDF tools make them; false when gs fails.
bool writeGhostscriptPDF(const QString& path, int pages)
{
    const QString gs = peerProgram(QStringLiteral("gs"));
    if (gs.isEmpty())
        return false;
    QFile program(path + QStringLiteral(".ps"));
    if (!program.open(QIODevice::WriteOnly))
        return false;
    QTextStream ps(&program);
    ps << "%!PS\n";
    for (int page = 1; page <= pages; ++page) {
        ps << "/Helvetica-Bold findfont 18 scalefont setfont 72 760 moveto (Chapter " << page << ") show\n"
           << "/Times-Roman findfont 12 scalefont setfont\n";
        for (int line = 0; line < 40; ++line)
            ps << "72 " << 740 - line * 16 << " moveto (Page " << page << " line " << line
               << ": the quick brown fox jumps over the lazy dog 0123456789) show\n";
        ps << "0.2 0.4 0.8 setrgbcolor 72 40 moveto 400 40 lineto 400 60 lineto closepath fill 0 setgray showpage\n";
    }
    ps.flush();
    program.close();
    const bool made = runPeer(gs, {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                                   QStringLiteral("-sDEVICE=pdfwrite"), QStringLiteral("-o"), path, program.fileName()})
                          .has_value();
    program.remove();
    return made && QFileInfo(path).size() > 0;
}

// Splits source into folder; true when every page was written.
bool splitInto(const QString& source, int pageCount, const QString& folder)
{
    QList<PDFPageItem> pages;
    for (int i = 0; i < pageCount; ++i) {
        PDFPageItem item;
        item.originalIndex = i;
        pages.append(item);
    }
    QDir().mkpath(folder);
    const auto written = PDFEngine::split(QUrl::fromLocalFile(source), pages, false, contextFor(folder));
    return written && written->size() == pageCount;
}

// pdfSplit [--runs N] [--ghostscript]: a generated 500-page PDF, or with
// --ghostscript a 200-page one that Ghostscript wrote; then ours is also timed
// as a whole command (the child mode --once IN PAGES FOLDER), start-up included.
int runSplit(const QStringList& arguments)
{
    if (const qsizetype once = arguments.indexOf(QStringLiteral("--once")); once >= 0 && once + 3 < arguments.size())
        return splitInto(arguments[once + 1], arguments[once + 2].toInt(), arguments[once + 3]) ? 0 : 1;
    const int runs = runsFrom(arguments, 5);
    const bool ghostscript = arguments.contains(QStringLiteral("--ghostscript"));
    const QString qpdf = qpdfProgram();
    if (qpdf.isEmpty())
        return 2;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("book.pdf"));
    const int pageCount = ghostscript ? 200 : 500;
    if (!(ghostscript ? writeGhostscriptPDF(source, pageCount) : writePDF(source, pageCount, 1)))
        return 2;
    int run = 0;
    const auto oursRound = [&] { return splitInto(source, pageCount, dir.filePath(QStringLiteral("ours-%1").arg(run++))); };
    const auto peerRound = qpdfSplitRound(qpdf, source, dir.path());
    if (!ghostscript) {
        const Timings t = interleaved(runs, oursRound, peerRound);
        return report(QStringLiteral("pdfSplit: a 500-page PDF into one-page PDFs"), t,
                      QStringLiteral("qpdf --split-pages"));
    }
    int wholeRun = 0;
    const auto oursWhole = [&] {
        const QString folder = dir.filePath(QStringLiteral("whole-%1").arg(wholeRun++));
        return selfCommand({QStringLiteral("pdfSplit"), QStringLiteral("--once"), source,
                            QString::number(pageCount), folder})();
    };
    const Timings t = interleavedWithWhole(runs, oursRound, oursWhole, peerRound);
    return report(QStringLiteral("pdfSplit: a 200-page PDF written by Ghostscript into one-page PDFs"), t,
                  QStringLiteral("qpdf --split-pages"));
}

} // namespace

BRIMORA_BENCH(pdfMerge, "merging twenty generated 50-page PDFs vs qpdf --empty --pages", runMerge);
BRIMORA_BENCH(pdfSplit, "splitting a generated 500-page PDF vs qpdf --split-pages", runSplit);
