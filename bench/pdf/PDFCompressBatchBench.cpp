// pdfCompressBatch: the PDF Studio's compress button as it runs: one batch job
// over ten generated documents, through the job engine (items in order, the
// per-file notes, the history), against Ghostscript's /ebook rewrite of the
// same ten files one after another. Prints the ratios of time and of the
// total output size.

#include "BenchRegistry.h"
#include "PDFBenchSupport.h"

#include "BenchJobEngine.h"
#include "tools/pdf/studio/PDFStudioJobs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace pdfbench;

namespace {

// Compares one compress job over all documents with one Ghostscript process per document, by time
// and by bytes written. The documents are generated once and both sides read the same files. Each
// round replaces its side's list of output paths, so the sizes come from the last round while the
// times cover them all. Missing Ghostscript or a failed generation ends the run with status 2
// before anything is timed.
qint64 totalSize(const QStringList& paths)
{
    qint64 total = 0;
    for (const QString& path : paths)
        total += QFileInfo(path).size();
    return total;
}

// Ten documents of 3 to 12 text pages, each page with a grainy picture, as
// scanned reports carry.
QStringList writeDocuments(const QString& folder)
{
    QStringList paths;
    for (int i = 0; i < 10; ++i) {
        const QString path = folder + QStringLiteral("/doc-%1.pdf").arg(i + 1);
        // Document i has 3 + i pages, 75 over the ten. An empty list tells the caller that one
        // could not be written, so a partial set is never timed.
        if (!writeIllustratedPDF(path, 3 + i))
            return {};
        paths.append(path);
    }
    return paths;
}

int runCompressBatch(const QStringList& arguments)
{
    const int runs = runsFrom(arguments, 3);
    const QString gs = peerProgram(QStringLiteral("gs"));
    if (gs.isEmpty())
        return 2;
    QTemporaryDir dir;
    const QStringList documents = writeDocuments(dir.path());
    if (documents.isEmpty())
        return 2;
    QList<QUrl> inputs;
    for (const QString& path : documents)
        inputs.append(QUrl::fromLocalFile(path));

    BenchJobEngine jobs(dir.path());
    JobEngine& engine = jobs.engine;
    LocalizationCenter& l10n = jobs.l10n;

    int run = 0;
    QStringList ours;
    Timings t;
    const auto oursRound = [&] {
        // A new folder for each call, ours-0, ours-1 and so on, so no round meets the files of an
        // earlier one.
        const QString folder = dir.filePath(QStringLiteral("ours-%1").arg(run++));
        QDir().mkpath(folder);
        engine.setOutputFolder(QUrl::fromLocalFile(folder));
        Job* job = PDFStudioJobs::compress(engine, l10n, inputs, PDFCompressionPreset::balanced);
        // compress hands back the job before its outputs are read, so the round has to wait here;
        // the state, failures and outputs below belong to the finished job.
        BenchJobEngine::waitFor(job);
        ours.clear();
        for (const Artifact& artifact : job->outputs())
            ours.append(artifact.url.value_or(QUrl()).toLocalFile());
        // A job can complete with single files failed, so the failures and the count of ten are
        // checked as well; a shorter batch would look faster and smaller than it is.
        return job->state().kind() == Job::State::Kind::completed && job->failures().isEmpty() && ours.size() == 10;
    };
    QStringList peer;
    const auto peerRound = [&] {
        peer.clear();
        for (const QString& document : documents) {
            // Drops the four characters of ".pdf", so doc-3.pdf gives doc-3-ebook.pdf beside its
            // source.
            const QString output = document.chopped(4) + QStringLiteral("-ebook.pdf");
            if (!runPeer(gs, {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                              QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=pdfwrite"),
                              QStringLiteral("-dPDFSETTINGS=/ebook"), QStringLiteral("-sOutputFile=") + output,
                              document}))
                return false;
            peer.append(output);
        }
        return true;
    };
    t = interleaved(runs, oursRound, peerRound);
    const int status = report(QStringLiteral("pdfCompressBatch: the compress panel's batch of 10 documents"), t,
                              QStringLiteral("gs -sDEVICE=pdfwrite -dPDFSETTINGS=/ebook, file by file"));
    // Sizes are printed after a successful report, when both lists have been filled by rounds.
    if (status != 0)
        return status;
    const qint64 input = totalSize(documents);
    const qint64 oursSize = totalSize(ours);
    const qint64 peerSize = totalSize(peer);
    QTextStream out(stdout);
    out << QStringLiteral("  sizes: input %1 KB, ours %2 KB, peer %3 KB\n")
               .arg(input / 1000)
               .arg(oursSize / 1000)
               .arg(peerSize / 1000);
    // Below 1 means ours is smaller: 1500 bytes against 2000 print 0.750. The lower bound of 1
    // keeps an empty peer total from dividing by zero.
    out << QStringLiteral("  size ratio ours/peer: %1\n").arg(double(oursSize) / double(qMax<qint64>(peerSize, 1)), 0, 'f', 3);
    return 0;
}

} // namespace

BRIMORA_BENCH(pdfCompressBatch, "the compress panel's batch of 10 documents vs gs /ebook on each", runCompressBatch);
