// The first 12 page thumbnails (180 px) of a generated 40-page PDF through the
// Studio's thumbnail loader, against `pdftoppm -scale-to 180 -f 1 -l 12 -png`
// on the same file.

#include "BenchRegistry.h"
#include "PDFBenchSupport.h"

#include "tools/pdf/store/PDFThumbnailLoader.h"

#include <QTemporaryDir>

using namespace pdfbench;

namespace {

int runThumbnails(const QStringList& arguments)
{
    const int runs = runsFrom(arguments, 5);
    const QString pdftoppm = peerProgram(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        return 2;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("book.pdf"));
    if (!writePDF(source, 40, 1))
        return 2;
    Timings t;
    const auto oursRound = [&] {
        // A new loader each run, so the file is opened as on a first visit.
        PDFThumbnailLoader loader;
        QList<QFuture<std::optional<QImage>>> renders;
        for (int page = 0; page < 12; ++page)
            renders.append(loader.render(QUrl::fromLocalFile(source), page, 180, makeCancelToken()));
        bool all = true;
        for (auto& render : renders) {
            render.waitForFinished();
            all = all && render.result().has_value();
        }
        return all;
    };
    const QStringList peer{QStringLiteral("-scale-to"), QStringLiteral("180"), QStringLiteral("-f"), QStringLiteral("1"),
                           QStringLiteral("-l"), QStringLiteral("12"), QStringLiteral("-png"), source,
                           dir.filePath(QStringLiteral("peer"))};
    const auto peerRound = [&] { return runPeer(pdftoppm, peer).has_value(); };
    t = interleaved(runs, oursRound, peerRound);
    return report(QStringLiteral("pdfThumbnails: the first 12 thumbnails of a 40-page PDF"), t,
                  QStringLiteral("pdftoppm -scale-to 180 -f 1 -l 12 -png"));
}

} // namespace

BRIMORA_BENCH(pdfThumbnails, "first 12 thumbnails (180 px) of a generated 40-page PDF vs pdftoppm -scale-to 180",
              runThumbnails);
