// What the Studio's OCR button reads, through the page's own path (the cut of
// the source, then the analyzer's lines on the worker pool), on a 1920 × 1080
// text picture and on a 1200 × 30000 scrolling capture, against the
// `tesseract` command on the same PNGs with the same languages.
//   brimora-bench studioOCR [--runs N] [--tall-runs N] [--pages DIR] [--peer-data ours]
// --pages: instead, read every DIR/NAME.png once by both sides and give their
// character and word error rates against DIR/NAME.txt (real pages: a PDF's
// pages rasterised, with its text layer as the truth).
// --peer-data ours: the command reads our trained data instead of the system's,
// so the two sides run the same networks and only the engines are compared.

#include "BenchRegistry.h"
#include "../analysis/AnalysisPeer.h"
#include "../analysis/TextPictures.h"

#include "screenshot/analysis/ScreenshotAnalyzer.h"
#include "screenshot/studio/AnalysisRegion.h"
#include "screenshot/studio/ScreenshotStudioStore.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace analysisbench;

namespace {

struct Picture {
    QString name;
    TextFixture fixture;
    int runs;
};

// Words in reading order, NFC, split at any white space: layout (line breaks,
// blank lines, runs of spaces) counts for neither side.
QStringList wordsOf(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.normalized(QString::NormalizationForm_C).split(space, Qt::SkipEmptyParts);
}

// Each distinct word as one character, so the edit distance counts words.
QString asWordString(const QStringList& words, QHash<QString, QChar>& codes)
{
    QString coded;
    for (const QString& word : words) {
        auto code = codes.find(word);
        if (code == codes.end())
            code = codes.insert(word, QChar(char16_t(0xE000 + codes.size() % 0x1900)));
        coded += *code;
    }
    return coded;
}

struct Errors {
    double characterEdits = 0, characters = 0, wordEdits = 0, words = 0;
    void add(const QString& read, const QString& truth)
    {
        const QStringList readWords = wordsOf(read);
        const QStringList truthWords = wordsOf(truth);
        const QString truthText = truthWords.join(QLatin1Char(' '));
        characterEdits += editDistance(readWords.join(QLatin1Char(' ')), truthText);
        characters += truthText.size();
        QHash<QString, QChar> codes;
        const QString truthCoded = asWordString(truthWords, codes);
        wordEdits += editDistance(asWordString(readWords, codes), truthCoded);
        words += truthWords.size();
    }
    QString text() const
    {
        return QStringLiteral("CER %1 %, WER %2 %")
            .arg(100 * characterEdits / std::max(1.0, characters), 0, 'f', 2)
            .arg(100 * wordEdits / std::max(1.0, words), 0, 'f', 2);
    }
};

// Each page of the folder read once by ours and by the peer, against its truth.
int readPages(QTextStream& out, QTextStream& err, const QString& folder,
              const std::function<std::optional<QString>(const QImage&)>& ours,
              const std::function<std::optional<QString>(const QString&)>& peer)
{
    const QDir dir(folder);
    const QStringList pages = dir.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    if (pages.isEmpty()) {
        err << "no PNG pages in " << folder << "\n";
        return 2;
    }
    Errors oursTotal;
    Errors peerTotal;
    for (const QString& page : pages) {
        const QString path = dir.filePath(page);
        QFile truthFile(dir.filePath(QFileInfo(page).completeBaseName() + QStringLiteral(".txt")));
        if (!truthFile.open(QIODevice::ReadOnly)) {
            err << truthFile.fileName() << ": cannot read the page's text: " << truthFile.errorString() << "\n";
            return 2;
        }
        const QString truth = QString::fromUtf8(truthFile.readAll());
        const QImage image(path);
        if (image.isNull()) {
            err << path << ": not a readable PNG\n";
            return 2;
        }
        const std::optional<QString> oursRead = ours(image);
        const std::optional<QString> peerRead = peer(path);
        if (!oursRead || !peerRead) {
            err << path << ": " << (oursRead ? "the peer" : "ours") << " could not read it\n";
            return 1;
        }
        Errors oursPage;
        Errors peerPage;
        oursPage.add(*oursRead, truth);
        peerPage.add(*peerRead, truth);
        oursTotal.add(*oursRead, truth);
        peerTotal.add(*peerRead, truth);
        out << "  " << page << ": ours " << oursPage.text() << "; peer " << peerPage.text() << "\n";
    }
    out << "  all " << pages.size() << " pages: ours " << oursTotal.text() << "; peer " << peerTotal.text() << "\n";
    return 0;
}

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
    QString peerData;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--peer-data")); at >= 0) {
        if (arguments.value(at + 1) != QStringLiteral("ours")) {
            err << "--peer-data takes only \"ours\"\n";
            return 2;
        }
        peerData = settings.dataPath;
        if (peerData.isEmpty()) {
            err << "our trained data is not installed: run scripts/install-models\n";
            return 2;
        }
    }
    const auto peerArguments = [&](const QString& picture) {
        QStringList list{picture, QStringLiteral("-"), QStringLiteral("-l"), settings.languages};
        if (!peerData.isEmpty())
            list << QStringLiteral("--tessdata-dir") << peerData;
        return list;
    };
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
    (void)runPeer(tesseract, peerArguments(blank.blank));

    if (const qsizetype at = arguments.indexOf(QStringLiteral("--pages")); at >= 0 && at + 1 < arguments.size()) {
        out << "real pages in " << arguments[at + 1] << ", read once each\n";
        return readPages(
            out, err, arguments[at + 1],
            [&](const QImage& image) -> std::optional<QString> {
                const auto lines = ocrButton(image);
                return lines ? std::optional(lines->text) : std::nullopt;
            },
            [&](const QString& path) -> std::optional<QString> {
                const auto output = runPeer(tesseract, peerArguments(path));
                return output ? std::optional(QString::fromUtf8(*output)) : std::nullopt;
            });
    }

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
    out << "studioOCR: the OCR button's recognition vs tesseract IMG - -l " << settings.languages
        << (peerData.isEmpty() ? QStringLiteral(" (system data)") : QStringLiteral(" --tessdata-dir ") + peerData)
        << ", medians\n";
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
                // The command reads the tall capture on one thread: minutes on a busy machine.
                const auto output = runPeer(tesseract, peerArguments(files.picture), 0, 1800000);
                peer = output ? QString::fromUtf8(*output) : QString();
                return output.has_value();
            },
            [&] { return runPeer(tesseract, peerArguments(files.blank)).has_value(); }, false);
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
