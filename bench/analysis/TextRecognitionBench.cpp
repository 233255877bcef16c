// Text recognition of a 1920 × 1080 screenshot-like picture against the
// `tesseract` command on the same PNG, with the same languages.

#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "screenshot/analysis/ScreenshotAnalyzer.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <numeric>

using namespace analysisbench;

namespace {

// 30 lines of words in DejaVu Sans 18 px, dark on light, with a title bar.
QImage picture(QStringList& painted)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 252));
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 34));
    const QStringList words = QStringLiteral(
        "the report server address mail window capture text line screen image file folder settings open save "
        "close copy paste network update version build release notes help view edit tools account number")
                                  .split(QLatin1Char(' '));
    QRandomGenerator random(7);
    for (int row = 0; row < 30; ++row) {
        QStringList line;
        for (int i = 0; i < 14; ++i)
            line.append(words[random.bounded(int(words.size()))]);
        painted.append(line.join(QLatin1Char(' ')));
        painter.drawText(QPoint(60, 80 + row * 32), painted.back());
    }
    return image;
}

int editDistance(const QString& a, const QString& b)
{
    std::vector<int> row(size_t(b.size()) + 1);
    std::iota(row.begin(), row.end(), 0);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[size_t(j)];
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

// Non-empty lines only: the command separates blocks with blank lines.
double errorRate(const QString& read, const QStringList& painted)
{
    QStringList lines = read.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    const QString truth = painted.join(QLatin1Char('\n'));
    return double(editDistance(lines.join(QLatin1Char('\n')), truth)) / truth.size();
}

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
    QStringList painted;
    const QImage image = picture(painted);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("text.png"));
    const QString blank = dir.filePath(QStringLiteral("blank.png"));
    QImage tiny(16, 16, QImage::Format_RGB32);
    tiny.fill(Qt::white);
    if (!image.save(png) || !tiny.save(blank)) {
        err << "could not write the pictures\n";
        return 2;
    }

    const TextEngineSettings settings;
    QElapsedTimer load;
    load.start();
    (void)recognizeTextLines(tiny, settings);
    const double loadMs = load.nsecsElapsed() / 1e6;

    QString ours;
    const auto oursMs = timed(runs, [&] {
        const auto lines = ScreenshotAnalyzer::recognizeLinesNow(image, settings);
        ours = lines ? lines->text : QString();
        return lines.has_value();
    });
    QString peer;
    const QStringList peerArguments{png, QStringLiteral("-"), QStringLiteral("-l"), settings.languages};
    const auto peerMs = timed(runs, [&] {
        const auto output = runPeer(tesseract, peerArguments);
        peer = output ? QString::fromUtf8(*output) : QString();
        return output.has_value();
    });
    // The command loads its models on every run: a blank picture measures that.
    const auto startMs = timed(runs, [&] {
        return runPeer(tesseract, {blank, QStringLiteral("-"), QStringLiteral("-l"), settings.languages}).has_value();
    });
    if (oursMs.empty() || peerMs.empty() || startMs.empty()) {
        err << "a run failed\n";
        return 1;
    }
    const double peerNet = std::max(median(peerMs) - median(startMs), 1e-3);
    out << "textRecognition: 1920x1080 picture, 30 lines of 18 px text, languages " << settings.languages << ", " << runs
        << " runs, medians\n";
    out << QStringLiteral("  ours  recognizeLines (engine loaded)   %1 ms; loading the engine once: %2 ms\n")
               .arg(median(oursMs), 8, 'f', 1)
               .arg(loadMs, 0, 'f', 1);
    out << QStringLiteral("  peer  tesseract command total        %1 ms\n").arg(median(peerMs), 8, 'f', 1);
    out << QStringLiteral("  peer  start-up and model load only   %1 ms\n").arg(median(startMs), 8, 'f', 1);
    out << QStringLiteral("  ratio ours/peer: %1 (recognition alone), %2 (peer total)\n")
               .arg(median(oursMs) / peerNet, 0, 'f', 3)
               .arg(median(oursMs) / median(peerMs), 0, 'f', 3);
    out << QStringLiteral("  character error rate: ours %1 %, peer %2 %\n")
               .arg(100 * errorRate(ours, painted), 0, 'f', 2)
               .arg(100 * errorRate(peer, painted), 0, 'f', 2);
    return 0;
}

} // namespace

BRIMORA_BENCH(textRecognition, "text lines of a 1920x1080 picture vs the tesseract command on the same PNG", run);
