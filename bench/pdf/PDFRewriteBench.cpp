// Protecting and page-number stamping a 200-page PDF, against qpdf doing the
// same to the same file (`qpdf --encrypt u o 256 --`, and `qpdf --overlay` of a
// ready-made 200-page layer of numbers).

#include "BenchRegistry.h"
#include "PDFBenchSupport.h"

#include "tools/pdf/engine/PDFEngine.h"

#include <QDir>
#include <QTemporaryDir>

using namespace pdfbench;

namespace {

// Two benchmarks time rewriting a whole PDF, one adding a password and one adding page numbers,
// with PDFEngine on one side and qpdf on the other. Both go through compare, which creates the
// source, runs the rounds and reports; the callers supply only the engine call, the qpdf arguments
// and, for stamping, a preparation step. This count sizes both the source and the number layer, so
// each page has its own overlay page, and it is also the total printed in the numbers. The
// benchmark titles spell out 200 separately and must be changed along with it.
constexpr int pageCount = 200;

// What the peer lays over the pages: the numbers on otherwise empty pages.
bool writeNumberLayer(const QString& path)
{
    QPdfWriter writer(path);
    // The page layout is set before the painter is created, because beginning to paint opens the
    // first page with the layout then in force.
    useLetterPages(writer);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("Noto Sans"), 11));
    painter.setPen(QColor::fromRgbF(0.25f, 0.27f, 0.32f, 0.88f));
    for (int page = 0; page < pageCount; ++page) {
        // The first page is already open when painting begins, so 200 pages take 199 calls. A call
        // for page 0 would put a blank page in front and shift each number by one.
        if (page > 0)
            writer.newPage();
        painter.drawText(QPointF(290, 770), QStringLiteral("%1 / %2").arg(page + 1).arg(pageCount));
    }
    return painter.end();
}

// Ours through op into a folder of its own each run, then the peer's command.
int compare(const QStringList& arguments, const QString& title, const QString& peerTitle,
            const std::function<bool(const QUrl&, const JobContext&)>& op,
            const std::function<QStringList(const QString& source, const QString& out)>& peerArguments,
            const std::function<bool(const QString& dir)>& prepare = {})
{
    const int runs = runsFrom(arguments, 5);
    const QString qpdf = qpdfProgram();
    if (qpdf.isEmpty())
        return 2;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("book.pdf"));
    // The preparation step is optional and runs after the source is written, but before the peer's
    // arguments are built below. Stamping depends on that order.
    if (!writePDF(source, pageCount, 1) || (prepare && !prepare(dir.path())))
        return 2;
    int run = 0;
    Timings t;
    const auto oursRound = [&] {
        const QString folder = dir.filePath(QStringLiteral("ours-%1").arg(run++));
        QDir().mkpath(folder);
        return op(QUrl::fromLocalFile(source), contextFor(folder));
    };
    // Built once and reused in each round, so anything the arguments refer to must be settled by
    // now.
    const QStringList peer = peerArguments(source, dir.filePath(QStringLiteral("peer.pdf")));
    const auto peerRound = [&] { return runPeer(qpdf, peer).has_value(); };
    t = interleaved(runs, oursRound, peerRound);
    return report(title, t, peerTitle);
}

int runProtect(const QStringList& arguments)
{
    return compare(
        arguments, QStringLiteral("pdfProtect: a 200-page PDF with a user password"),
        QStringLiteral("qpdf --encrypt u o 256 --"),
        [](const QUrl& source, const JobContext& context) {
            return PDFEngine::protect(source, {QStringLiteral("u"), {}, true, true}, {}, context).has_value();
        },
        [](const QString& source, const QString& out) {
            // The lone "--" ends qpdf's encryption options; what follows is read as the input and
            // output files.
            return QStringList{QStringLiteral("--encrypt"), QStringLiteral("u"), QStringLiteral("o"),
                               QStringLiteral("256"), QStringLiteral("--"), source, out};
        });
}

int runStampNumbers(const QStringList& arguments)
{
    // Shared by the last two lambdas: the preparation step sets the path and writes the file, then
    // the argument builder reads the path. Capturing by reference is sound because compare calls
    // both before it returns.
    QString layer;
    return compare(
        arguments, QStringLiteral("pdfStampNumbers: page numbers on a 200-page PDF"),
        QStringLiteral("qpdf --overlay of a ready-made 200-page number layer"),
        [](const QUrl& source, const JobContext& context) {
            PDFStampOptions options;
            // With the watermark off, ours adds page numbers alone, like the layer the peer
            // overlays.
            options.enableWatermark = false;
            options.enablePageNumbers = true;
            return PDFEngine::stamp(source, options, context).has_value();
        },
        [&](const QString& source, const QString& out) {
            return QStringList{source, QStringLiteral("--overlay"), layer, QStringLiteral("--"), out};
        },
        [&](const QString& dir) {
            layer = dir + QStringLiteral("/numbers.pdf");
            return writeNumberLayer(layer);
        });
}

} // namespace

BRIMORA_BENCH(pdfProtect, "protecting a generated 200-page PDF vs qpdf --encrypt u o 256", runProtect);
BRIMORA_BENCH(pdfStampNumbers, "page numbers on a generated 200-page PDF vs qpdf --overlay of a number layer",
              runStampNumbers);
