// dropShelfSplit and dropShelfExtractText: "Split All Pages" of a generated
// 200-page PDF and "Extract & Copy" of a generated 100-page text PDF through
// the drop shelf, from the card's action until the completed stage shows,
// against `qpdf --split-pages` and `pdftotext` on the same files. pdfSplit and
// pdfExtractText time the engines alone; these add the shelf's part.

#include "BenchRegistry.h"
#include "OnDisplay.h"
#include "Waiting.h"
#include "../pdf/PDFBenchSupport.h"

#include "DropShelfBenchRig.h"

#include "tools/pdf/studio/PDFToolModule.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// The shelf with PDF Studio its one tool.
struct QuickPDFShelfRig : DropShelfBenchRig {
    explicit QuickPDFShelfRig(QTemporaryDir& folder) : DropShelfBenchRig(folder, std::make_shared<PDFToolModule>()) {}

    // Runs the tab's card of that id on the file into a folder of its own;
    // true when the completed stage shows and accepted says so.
    bool runCard(const QString& tab, const QString& cardID, const QUrl& file, const QString& folder,
                 const std::function<bool(const QuickDropResult&)>& accepted)
    {
        QDir().mkpath(folder);
        engine.setOutputFolder(QUrl::fromLocalFile(folder));
        shelf->quickOptions().presentPDFQuickOptions(tab, {}, {file});
        std::function<void()> action;
        for (const QuickDropOption& option : *shelf->placement().stage().session()->mode.options())
            if (option.id == cardID)
                action = option.action;
        if (!action)
            return false;
        action();
        serveUntil([&] { return shelf->placement().stage().kind() != ShelfStage::Kind::running; }, 600000);
        const bool done = shelf->placement().stage().kind() == ShelfStage::Kind::completed && accepted(*shelf->placement().stage().result());
        shelf->placement().hide(false);
        return done;
    }
};

int quickPDFSplitBench(const QStringList& arguments)
{
    if (const std::optional<int> code = rerunWithWidgets(QStringLiteral("dropShelfSplit"), arguments))
        return *code;
    const int runs = pdfbench::runsFrom(arguments, 3);
    const QString qpdf = pdfbench::qpdfProgram();
    if (qpdf.isEmpty())
        return 2;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("book.pdf"));
    if (!pdfbench::writePDF(source, 200, 1))
        return 2;
    QuickPDFShelfRig rig(dir);
    int round = 0;
    const auto oursRound = [&] {
        return rig.runCard(QStringLiteral("Organize & Split"), QStringLiteral("splitAll"), QUrl::fromLocalFile(source),
                           dir.filePath(QStringLiteral("ours-%1").arg(round++)),
                           [](const QuickDropResult& result) { return result.artifacts.size() == 200; });
    };
    const auto peerRound = pdfbench::qpdfSplitRound(qpdf, source, dir.path());
    return pdfbench::report(QStringLiteral("dropShelfSplit: Split All Pages of a 200-page PDF through the shelf"),
                            pdfbench::interleaved(runs, oursRound, peerRound), QStringLiteral("qpdf --split-pages"));
}

int quickPDFExtractTextBench(const QStringList& arguments)
{
    if (const std::optional<int> code = rerunWithWidgets(QStringLiteral("dropShelfExtractText"), arguments))
        return *code;
    const int runs = pdfbench::runsFrom(arguments, 3);
    const QString pdftotext = pdfbench::peerProgram(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return 2;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("report.pdf"));
    if (!pdfbench::writePDF(source, 100, 1))
        return 2;
    QuickPDFShelfRig rig(dir);
    int round = 0;
    const auto oursRound = [&] {
        return rig.runCard(QStringLiteral("Text & OCR AI"), QStringLiteral("extractCopy"), QUrl::fromLocalFile(source),
                           dir.filePath(QStringLiteral("ours-%1").arg(round++)), [](const QuickDropResult& result) {
                               return result.copiedText && !result.copiedText->isEmpty();
                           });
    };
    const auto peerRound = [&] {
        return pdfbench::runPeer(pdftotext, {source, dir.filePath(QStringLiteral("peer.txt"))}).has_value();
    };
    return pdfbench::report(QStringLiteral("dropShelfExtractText: Extract & Copy of a 100-page text PDF through the shelf"),
                            pdfbench::interleaved(runs, oursRound, peerRound), QStringLiteral("pdftotext"));
}

} // namespace

BRIMORA_BENCH(dropShelfSplit, "Split All Pages of a 200-page PDF through the drop shelf vs qpdf --split-pages",
              quickPDFSplitBench);
BRIMORA_BENCH(dropShelfExtractText, "Extract & Copy of a 100-page text PDF through the drop shelf vs pdftotext",
              quickPDFExtractTextBench);
