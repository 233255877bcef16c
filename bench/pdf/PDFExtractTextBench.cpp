// pdfExtractText: the text tab's Extract Text as the panel starts it (the
// store's own run, Smart Auto, every page) on a generated 300-page text PDF,
// against `pdftotext` on the same file. Prints the time ratio.

#include "BenchRegistry.h"
#include "PDFBenchSupport.h"

#include "framework/jobs/OutputPolicy.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "services/purge/TimerPurgeScheduler.h"
#include "tools/pdf/engine/PDFEngine.h"
#include "tools/pdf/store/PDFStudioStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace pdfbench;

namespace {

int runExtractText(const QStringList& arguments)
{
    const int runs = runsFrom(arguments, 3);
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) {
        QTextStream(stderr) << "pdftotext is missing: run bench/install-peers\n";
        return 2;
    }
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("report.pdf"));
    if (!writePDF(source, 300, 1))
        return 2;
    const std::optional<PDFFileInfo> info = PDFFileInfo::load(QUrl::fromLocalFile(source));
    if (!info) {
        QTextStream(stderr) << "the generated PDF does not open\n";
        return 2;
    }

    MemoryPurgeCenter purgeCenter(std::make_unique<TimerPurgeScheduler>(), {}, [] {});
    PDFStudioStore store(purgeCenter, PDFStudioStore::Environment{});
    store.setActivePDF(*info);
    Timings t;
    qsizetype characters = 0;
    t.ours = timed(runs, [&] {
        store.runTextExtraction(*info, OutputPolicy{});
        while (store.isRunningOCR())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        characters = store.extractedText().size();
        return characters > 0 && !store.ocrErrorMessage();
    });
    t.peer = timed(runs, [&] { return runPeer(pdftotext, {source, dir.filePath(QStringLiteral("peer.txt"))}).has_value(); });
    const int status = report(QStringLiteral("pdfExtractText: Extract Text of a 300-page text PDF"), t,
                              QStringLiteral("pdftotext"));
    if (status == 0)
        QTextStream(stdout) << QStringLiteral("  characters read: %1\n").arg(characters);
    return status;
}

} // namespace

BRIMORA_BENCH(pdfExtractText, "the text tab's Extract Text on a 300-page text PDF vs pdftotext", runExtractText);
