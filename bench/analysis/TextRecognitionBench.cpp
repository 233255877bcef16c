// Text recognition of a 1920 × 1080 screenshot-like picture against the
// `tesseract` command on the same PNG, with the same languages.

#include "BenchRegistry.h"
#include "AnalysisPeer.h"
#include "TextPictures.h"

#include "screenshot/analysis/ScreenshotAnalyzer.h"

#include <QStandardPaths>

using namespace analysisbench;

namespace {

// 30 lines of 14 words each in DejaVu Sans 18 px.
TextFixture picture() { return wordRows(QSize(1920, 1080), 14); }

// Returns 2 when the command is missing or the pictures cannot be written, and 1 when a round
// fails. The error rates are only printed and do not affect the result.
int run(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int runs = runsFrom(arguments, 5);
    const QString tesseract = QStandardPaths::findExecutable(QStringLiteral("tesseract"));
    if (tesseract.isEmpty()) {
        err << "the tesseract command is missing: run bench/install-peers\n";
        return 2;
    }
    const TextFixture fixture = picture();
    QTemporaryDir dir;
    const PeerPictures files = writePeerPictures(dir, fixture.image);
    if (files.picture.isEmpty()) {
        err << "could not write the pictures\n";
        return 2;
    }

    const TextEngineSettings settings;
    // Times one read of a tiny picture before the rounds begin, so the loading is reported on a
    // line of its own and does not fall into the first round.
    QElapsedTimer load;
    load.start();
    (void)recognizeTextLines(QImage(16, 16, QImage::Format_RGB32), settings);
    const double loadMs = load.nsecsElapsed() / 1e6;

    // Overwritten by each run, so the error rates at the end are those of the last text each side
    // read.
    QString ours;
    QString peer;
    // The command loads its models on every run; its run on the blank picture is that alone.
    const TurnTimes t = inTurns(
        runs,
        [&] {
            // A reading without a value counts as a failed run, which leaves the times empty and
            // ends the benchmark with 1 instead of printing an error rate for a text that was not
            // read.
            const auto lines = ScreenshotAnalyzer::recognizeLinesNow(fixture.image, settings);
            ours = lines ? lines->text : QString();
            return lines.has_value();
        },
        [&] {
            const auto output =
                runPeer(tesseract, {files.picture, QStringLiteral("-"), QStringLiteral("-l"), settings.languages});
            peer = output ? QString::fromUtf8(*output) : QString();
            return output.has_value();
        },
        [&] {
            return runPeer(tesseract, {files.blank, QStringLiteral("-"), QStringLiteral("-l"), settings.languages})
                .has_value();
        });
    if (t.empty()) {
        err << "a run failed\n";
        return 1;
    }
    out << "textRecognition: 1920x1080 picture, 30 lines of 18 px text, languages " << settings.languages << ", " << runs
        << " rounds in turns, medians\n";
    printTimes(out, QStringLiteral("recognizeLines, engine loaded"), QStringLiteral("tesseract command"), t);
    out << QStringLiteral("  loading our engine once: %1 ms\n").arg(loadMs, 0, 'f', 1);
    // errorRate gives a fraction, so 0.0125 is printed as 1.25 %. Surplus text counts as edits
    // too, so a very noisy reading can pass 100 %.
    out << QStringLiteral("  character error rate: ours %1 %, peer %2 %\n")
               .arg(100 * errorRate(ours, fixture), 0, 'f', 2)
               .arg(100 * errorRate(peer, fixture), 0, 'f', 2);
    return 0;
}

} // namespace

BRIMORA_BENCH(textRecognition, "text lines of a 1920x1080 picture vs the tesseract command on the same PNG", run);
