// What the Studio's OCR button reads, through the page's own path (the cut of
// the source, then the analyzer's lines on the worker pool), on a 1920 × 1080
// text picture and on a 1200 × 30000 scrolling capture, against the
// `tesseract` command on the same PNGs with the same languages.

#include "BenchRegistry.h"
#include "../analysis/AnalysisPeer.h"
#include "../analysis/TextPictures.h"

#include "screenshot/analysis/ScreenshotAnalyzer.h"
#include "screenshot/studio/AnalysisRegion.h"
#include "screenshot/studio/ScreenshotStudioStore.h"

#include <QStandardPaths>

using namespace analysisbench;

namespace {

struct Picture {
    QString name;
    TextFixture fixture;
    int runs;
};

int run(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString tesseract = QStandardPaths::findExecutable(QStringLiteral("tesseract"));
    if (tesseract.isEmpty()) {
        err << "the tesseract command is missing: run bench/install-peers\n";
        return 2;
    }
    // The command with its OpenMP threads off, as our engine runs: its spinning
    // team makes it crawl on a busy machine, past the peer's time limit.
    qputenv("OMP_THREAD_LIMIT", "1");
    const TextEngineSettings settings;
    const ScreenshotStudioStore::Analyzer analyzer = ScreenshotStudioStore::Analyzer::of(ScreenshotAnalyzer::shared());
    const auto ocrButton = [&](const QImage& source) {
        return analyzer.recognizeLines(cropForAnalysis(source, std::nullopt).image).result();
    };

    // Both sides load their models once before anything is timed.
    QTemporaryDir dir;
    QImage white(16, 16, QImage::Format_RGB32);
    white.fill(Qt::white);
    const PeerPictures blank = writePeerPictures(dir, white);
    if (blank.blank.isEmpty()) {
        err << "could not write the pictures\n";
        return 2;
    }
    (void)ocrButton(white);
    (void)runPeer(tesseract, {blank.blank, QStringLiteral("-"), QStringLiteral("-l"), settings.languages});

    const int runs = runsFrom(arguments, 3);
    // The labels count the rows the pictures hold.
    const auto picture = [](const QString& kind, TextFixture fixture, int pictureRuns) {
        const QString name = QStringLiteral("%1x%2 %3, %4 rows of 18 px words")
                                 .arg(fixture.image.width())
                                 .arg(fixture.image.height())
                                 .arg(kind)
                                 .arg(fixture.lines.size());
        return Picture{name, std::move(fixture), pictureRuns};
    };
    const Picture pictures[] = {
        picture(QStringLiteral("text picture"), wordRows(QSize(1920, 1080), 14), runs),
        picture(QStringLiteral("scrolling capture"), wordRows(QSize(1200, fullOrSmoke(30000, 2000)), 9),
                int(numberAfter(arguments, QStringLiteral("--tall-runs"), 1))),
    };
    out << "studioOCR: the OCR button's recognition vs tesseract IMG - -l " << settings.languages << ", medians\n";
    for (const Picture& picture : pictures) {
        QTemporaryDir pictureDir;
        const PeerPictures files = writePeerPictures(pictureDir, picture.fixture.image);
        if (files.picture.isEmpty()) {
            err << "could not write the pictures\n";
            return 2;
        }
        QString ours;
        QString peer;
        // Without a warm-up: the models are loaded by the time the pictures are read.
        // The command loads its models on every run; its run on the blank picture is that alone.
        const TurnTimes t = inTurns(
            picture.runs,
            [&] {
                const auto lines = ocrButton(picture.fixture.image);
                ours = lines ? lines->text : QString();
                return lines.has_value();
            },
            [&] {
                const auto output = runPeer(
                    tesseract, {files.picture, QStringLiteral("-"), QStringLiteral("-l"), settings.languages});
                peer = output ? QString::fromUtf8(*output) : QString();
                return output.has_value();
            },
            [&] {
                return runPeer(tesseract, {files.blank, QStringLiteral("-"), QStringLiteral("-l"), settings.languages})
                    .has_value();
            },
            false);
        if (t.empty()) {
            err << "a run failed on the " << picture.name << "\n";
            return 1;
        }
        out << picture.name << ", " << picture.runs << " round(s) in turns\n";
        printTimes(out, QStringLiteral("OCR button's recognizeLines"), QStringLiteral("tesseract command"), t);
        const int rows = int(picture.fixture.lines.size());
        out << QStringLiteral("  rows read exactly: ours %1 of %3, peer %2 of %3\n")
                   .arg(linesReadExactly(ours, picture.fixture))
                   .arg(linesReadExactly(peer, picture.fixture))
                   .arg(rows);
        if (rows <= 60)
            out << QStringLiteral("  character error rate: ours %1 %, peer %2 %\n")
                       .arg(100 * errorRate(ours, picture.fixture), 0, 'f', 2)
                       .arg(100 * errorRate(peer, picture.fixture), 0, 'f', 2);
    }
    return 0;
}

} // namespace

BRIMORA_BENCH(studioOCR, "the Studio's OCR button on 1920x1080 and 1200x30000 pictures vs the tesseract command", run);
