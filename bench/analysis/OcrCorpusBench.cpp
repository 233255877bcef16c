// Screen text read through the text capture's road with each candidate set of
// trained data, against the `tesseract` command with the system's data on the
// same (scaled) crops: character error rate per language and median time per
// image. Runs on an X display (the corpus is grabbed from real windows).
//   scripts/with-display --keep-home build/bin/brimora-bench ocrCorpus [--packages DIR] [--save DIR]
// --packages: the downloaded tesseract.js-data packages (scripts/install-models
// keeps them in ~/.cache/brimora/model-downloads); --save: write each crop there.

#include "AnalysisPeer.h"
#include "BenchRegistry.h"
#include "OnDisplay.h"

#include "../../tests/screenshot/analysis/ScreenTextCorpus.h"
#include "imaging/TextRecognitionEngine.h"
#include "screenshot/capture/CaptureTextRecognition.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <map>

using namespace analysisbench;

namespace {

// One set of trained data to measure. The path goes unchanged to ScreenTextCorpus::read and is
// also compared with the installed folder to choose the times for the final ratio.
struct Candidate {
    QString name;
    QString dataPath; // "" for the system's data
};

// Unpacks one folder of both packages into `into`; false when a package is missing.
bool unpack(const QString& packages, const QString& folder, const QString& into)
{
    QDir().mkpath(into);
    // Both languages must unpack. The first failure returns at once and may leave the folder
    // partly filled, but the caller then leaves this candidate out.
    for (const QString& language : {QStringLiteral("vie"), QStringLiteral("eng")}) {
        const QString archive = QDir(packages).filePath(QStringLiteral("tesseract.js-data-%1-1.0.0.tgz").arg(language));
        const QString member = QStringLiteral("package/%1/%2.traineddata.gz").arg(folder, language);
        QProcess tar;
        tar.setStandardOutputFile(QDir(into).filePath(language + QStringLiteral(".traineddata")));
        // The archive and the member reach the shell as $0 and $1, so spaces or quotes in the
        // paths are not parsed as shell text. The pipe writes to the file set above, and its exit
        // code is that of gunzip, the last command in it.
        tar.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("tar -xzOf \"$0\" \"$1\" | gunzip"),
                                         archive, member});
        if (!tar.waitForFinished(120000) || tar.exitCode() != 0)
            return false;
    }
    return !tessdataFolderIn(into).isEmpty();
}

// Totals for one candidate or for the command. Edits and characters are summed apart and divided
// only in rates(), so a long crop weighs more than a short one.
struct Figures {
    std::map<QString, std::pair<double, double>> errors; // language → (edits, characters)
    std::vector<double> times;
    QStringList worst;
};

// Turns the rate of one crop back into edits before adding it: a rate of 0.02 over 50 characters
// adds 1 edit and 50 characters. A language seen for the first time starts from zero for both.
void add(Figures& figures, const ScreenTextCorpus::Sample& sample, const QString& read)
{
    const double rate = ScreenTextCorpus::characterErrorRate(read, sample.truth);
    auto& [edits, characters] = figures.errors[sample.language];
    edits += rate * sample.truth.size();
    characters += sample.truth.size();
    // Strictly above 5 %, so a crop at exactly 0.05 is not listed; a rate of 0.062 is shown as 6.2
    // %.
    if (rate > 0.05)
        figures.worst.append(QStringLiteral("%1 (%2 %)").arg(sample.name).arg(100 * rate, 0, 'f', 1));
}

QString rates(const Figures& figures)
{
    QStringList parts;
    // The map is sorted by language, so the columns come in the same order on every line of the
    // report. With 3 edits over 240 characters the figure is 1.25 %.
    for (const auto& [language, counts] : figures.errors)
        parts.append(QStringLiteral("%1 %2 %").arg(language).arg(100 * counts.first / counts.second, 5, 'f', 2));
    return parts.join(QStringLiteral("  "));
}

int run(const QStringList& arguments)
{
    // A value here is the exit code of the whole benchmark, and nothing below runs in this
    // process; without one the work goes on here.
    if (const auto code = rerunOnDisplay(QStringLiteral("ocrCorpus"), arguments))
        return *code;
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString saveTo;
    QString packages = QDir::homePath() + QStringLiteral("/.cache/brimora/model-downloads");
    // The first occurrence of the flag counts. As the last argument it has no value after it and
    // is ignored, which leaves the default folder in place.
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--packages")); at >= 0 && at + 1 < arguments.size())
        packages = arguments[at + 1];

    if (const qsizetype at = arguments.indexOf(QStringLiteral("--save")); at >= 0 && at + 1 < arguments.size())
        saveTo = arguments[at + 1];

    ScreenTextCorpus::Options options;
    // The label program is looked for in the folder of the running benchmark, so the two must be
    // built into the same place.
    options.textLabelProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/brimora-text-label");
    ScreenTextCorpus::Corpus corpus = ScreenTextCorpus::capture(options);
    // A smoke run keeps the first crop alone. The size check also keeps begin() + 1 within range
    // when nothing was captured.
    if (benchSmoke() && corpus.samples.size() > 1)
        corpus.samples.erase(corpus.samples.begin() + 1, corpus.samples.end());
    // Problems are reported without stopping; the run ends only if no crop at all was captured.
    for (const QString& problem : corpus.problems)
        err << "corpus: " << problem << "\n";
    if (corpus.samples.empty()) {
        err << "no corpus: xterm, yad and brimora-text-label are needed\n";
        return 2;
    }

    if (!saveTo.isEmpty()) {
        QDir().mkpath(saveTo);
        // The name is copied first because replace() changes the string in place and the sample is
        // const.
        for (const ScreenTextCorpus::Sample& sample : corpus.samples)
            sample.image.save(QDir(saveTo).filePath(QString(sample.name).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".png")));
    }

    // Holds the unpacked data and the crops written for the command, so it has to outlive both
    // loops below.
    QTemporaryDir dir;
    std::vector<Candidate> candidates{{QStringLiteral("system (Debian tesseract-ocr-vie/eng)"), QString()}};
    // A smoke run measures the system's data only and needs no downloaded packages. Otherwise a
    // set that cannot be unpacked is reported and skipped, and the rest are still measured.
    for (const QString& folder : benchSmoke() ? QStringList{} : QStringList{QStringLiteral("4.0.0"), QStringLiteral("4.0.0_best_int")}) {
        const QString into = dir.filePath(folder);
        if (unpack(packages, folder, into))
            candidates.push_back({QStringLiteral("tesseract.js-data 1.0.0 ") + folder, into});
        else
            err << "no " << folder << " data in " << packages << " (run scripts/install-models)\n";
    }

    out << "ocrCorpus: " << corpus.samples.size() << " crops of two lines (xterm, Qt and GTK labels, 11-16 pt), "
        << "read as a text capture reads them, languages vie+eng\n";
    out.flush();
    std::vector<double> adoptedTimes;
    // Done outside the clock, so that the first crop of a candidate does not carry the loading in
    // its time.
    for (const Candidate& candidate : candidates) {
        (void)ScreenTextCorpus::read(QImage(16, 16, QImage::Format_RGB32), candidate.dataPath); // loads the engine
        Figures figures;
        for (const ScreenTextCorpus::Sample& sample : corpus.samples) {
            QString read;
            // The callback returns false when the engine fails, which shows below as an empty
            // result. One such crop ends the benchmark, since a median and an error rate over
            // fewer crops would not compare with the other lines.
            const auto ms = timed(1, [&] {
                bool failed = false;
                read = ScreenTextCorpus::read(sample.image, candidate.dataPath, &failed);
                return !failed;
            });
            if (ms.empty()) {
                err << candidate.name << ": the engine failed on " << sample.name << "\n";
                return 1;
            }
            figures.times.push_back(ms.front());
            add(figures, sample, read);
        }
        // Keeps the times of the set that is in use, for the ratio on the last line. If no
        // candidate matches, adoptedTimes stays empty and that line is not printed.
        if (candidate.dataPath == installedTessdataFolder())
            adoptedTimes = figures.times;
        out << QStringLiteral("  %1  CER %2  median %3 ms/image\n")
                   .arg(candidate.name, -40)
                   .arg(rates(figures))
                   .arg(median(figures.times), 7, 'f', 1);
        for (const QString& worst : figures.worst)
            out << "      over 5 %: " << worst << "\n";
        out.flush();
    }

    // Looked up only now, so the figures of our own candidates are already printed when the
    // command is missing and the run returns 2.
    const QString tesseract = QStandardPaths::findExecutable(QStringLiteral("tesseract"));
    if (tesseract.isEmpty()) {
        err << "the tesseract command is missing: run bench/install-peers\n";
        return 2;
    }
    Figures peer;
    int index = 0;
    for (const ScreenTextCorpus::Sample& sample : corpus.samples) {
        const QString file = dir.filePath(QStringLiteral("crop%1.png").arg(index++));
        // Scaling and writing the PNG come before the clock starts, so the command's time holds
        // neither.
        CaptureTextRecognition::scaledForTextRecognition(sample.image).save(file);
        QString read;
        const auto ms = timed(1, [&] {
            const auto output = runPeer(tesseract, {file, QStringLiteral("-"), QStringLiteral("-l"), QStringLiteral("vie+eng")});
            read = output ? QString::fromUtf8(*output) : QString();
            return output.has_value();
        });
        if (ms.empty()) {
            err << "the tesseract command failed on " << sample.name << "\n";
            return 1;
        }
        peer.times.push_back(ms.front());
        add(peer, sample, read);
    }
    out << QStringLiteral("  %1  CER %2  median %3 ms/image\n")
               .arg(QStringLiteral("peer: tesseract command, system data"), -40)
               .arg(rates(peer))
               .arg(median(peer.times), 7, 'f', 1);
    // Medians of 40 ms for ours and 200 ms for the command give 0.200. The command starts afresh
    // for each crop, so its start-up is inside its time, while our engine was loaded beforehand.
    if (!adoptedTimes.empty())
        out << QStringLiteral("  ratio ours (installed data, engine loaded) / peer: %1\n")
                   .arg(median(adoptedTimes) / median(peer.times), 0, 'f', 3);
    return 0;
}

} // namespace

BRIMORA_BENCH(ocrCorpus, "screen text in real windows: CER and time per trained-data set vs the tesseract command", run);
