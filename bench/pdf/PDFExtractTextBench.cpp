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
#include <QFile>
#include <QTemporaryDir>

using namespace pdfbench;

namespace {

// The store's own run, waited for; the text, or nothing when it failed.
std::optional<QString> extractText(PDFStudioStore& store, const PDFFileInfo& info)
{
    store.textExtraction().runTextExtraction(info, OutputPolicy{});
    // Sleeps until events come: a loop that polls would spend a core of its
    // own while the pages are read, and count it as ours.
    while (store.textExtraction().isRunningOCR())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (store.textExtraction().extractedText().isEmpty() || store.textExtraction().ocrErrorMessage())
        return std::nullopt;
    return store.textExtraction().extractedText();
}

// The whole command: open the file, extract its text into OUT, as pdftotext does.
int extractTextOnce(const QString& source, const QString& output)
{
    const std::optional<PDFFileInfo> info = PDFFileInfo::load(QUrl::fromLocalFile(source));
    if (!info)
        return 1;
    MemoryPurgeCenter purgeCenter(std::make_unique<TimerPurgeScheduler>(), {}, [] {});
    PDFStudioStore store(purgeCenter, PDFStudioStore::Environment{});
    store.setActivePDF(*info);
    const std::optional<QString> text = extractText(store, *info);
    QFile file(output);
    return text && file.open(QIODevice::WriteOnly) && file.write(text->toUtf8()) >= 0 ? 0 : 1;
}

int runExtractText(const QStringList& arguments)
{
    if (const qsizetype once = arguments.indexOf(QStringLiteral("--once")); once >= 0 && once + 2 < arguments.size())
        return extractTextOnce(arguments[once + 1], arguments[once + 2]);
    const int runs = runsFrom(arguments, 3);
    const QString pdftotext = peerProgram(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return 2;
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
    qsizetype characters = 0;
    const auto oursRound = [&] {
        const std::optional<QString> text = extractText(store, *info);
        characters = text ? text->size() : 0;
        return text.has_value();
    };
    const auto oursWhole = selfCommand({QStringLiteral("pdfExtractText"), QStringLiteral("--once"), source,
                                        dir.filePath(QStringLiteral("ours.txt"))});
    const auto peerRound = [&] { return runPeer(pdftotext, {source, dir.filePath(QStringLiteral("peer.txt"))}).has_value(); };
    const Timings t = interleavedWithWhole(runs, oursRound, oursWhole, peerRound);
    const int status = report(QStringLiteral("pdfExtractText: Extract Text of a 300-page text PDF"), t,
                              QStringLiteral("pdftotext"));
    if (status == 0)
        QTextStream(stdout) << QStringLiteral("  characters read: %1\n").arg(characters);
    return status;
}

} // namespace

BRIMORA_BENCH(pdfExtractText, "the text tab's Extract Text on a 300-page text PDF vs pdftotext", runExtractText);
