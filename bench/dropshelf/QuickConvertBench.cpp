// dropShelfWebP: twenty 12-MP photo-like JPEGs converted to WebP through the
// drop shelf, from the "WebP" card's action until the completed stage shows,
// against `cwebp -q 85` run on the same files one after another.

#include "framework/ToolIDs.h"
#include "BenchRegistry.h"
#include "OnDisplay.h"
#include "PeerTiming.h"
#include "Waiting.h"
#include "../images/PhotoLike.h"

#include "DropShelfBenchRig.h"
#include "tools/images/pages/ConvertImagesTool.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

qint64 totalSize(const QStringList& paths)
{
    qint64 bytes = 0;
    for (const QString& path : paths)
        bytes += QFileInfo(path).size();
    return bytes;
}

// Makes the photos, sets both sides against each other in rounds and prints the medians. Returns 1
// when a photo can't be written or when either side has no timings to show, and 0 once the report
// is out.
int run(const QStringList& arguments)
{
    // The shelf's panel is a widget: run again with a widget application (offscreen).
    if (const std::optional<int> code = rerunWithWidgets(QStringLiteral("dropShelfWebP"), arguments))
        return *code;
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int runs = peertiming::runsFrom(arguments, 3);
    // Also the number of artifacts oursRound expects, so the completion check follows whichever
    // count is in force.
    const int fileCount = fullOrSmoke(20, 1);
    QTemporaryDir dir;
    const QString inputs = dir.filePath(QStringLiteral("in"));
    QDir().mkpath(inputs);
    const QImage picture = photoLike();
    QList<QUrl> files;
    // The same picture goes out under each name, photo-01.jpg up to photo-20.jpg. The names must
    // differ because the peer derives its output names from them.
    for (int i = 0; i < fileCount; ++i) {
        const QString path = QDir(inputs).filePath(QStringLiteral("photo-%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')));
        if (!picture.save(path, "JPEG", 90)) {
            err << "dropShelfWebP: could not write the photos\n";
            return 1;
        }
        files.append(QUrl::fromLocalFile(path));
    }

    // Declared after dir, so the rig is destroyed first and the folder it was given still exists
    // while it shuts down.
    DropShelfBenchRig rig(dir, std::make_shared<ConvertImagesTool>());
    JobEngine& engine = rig.engine;
    ToolRegistry& registry = rig.registry;
    ScreenDropShelfController& shelf = *rig.shelf;

    // One counter for both lambdas, so no round writes into a folder that already holds an earlier
    // round's files.
    int round = 0;
    qint64 oursBytes = 0;
    const auto oursRound = [&] {
        const QString folder = dir.filePath(QStringLiteral("ours-%1").arg(round++));
        QDir().mkpath(folder);
        engine.setOutputFolder(QUrl::fromLocalFile(folder));
        shelf.quickOptions().presentToolQuickOptions(registry.module(ToolID::convertImages)->manifest(), files);
        // Taken by position: WebP has to stay the first card the tool offers. The option is
        // copied, so the action being called doesn't live in the session's list while the stage
        // moves on.
        const QuickDropOption webp = shelf.placement().stage().session()->mode.options()->first();
        webp.action();
        // Any stage other than running ends the wait, and so does the time limit. That is why the
        // kind is tested again below before the round counts as completed.
        serveUntil([&] { return shelf.placement().stage().kind() != ShelfStage::Kind::running; }, 600000);
        const bool completed = shelf.placement().stage().kind() == ShelfStage::Kind::completed
                            && shelf.placement().stage().result()->artifacts.size() == fileCount;
        QStringList written;
        for (const QFileInfo& info : QDir(folder).entryInfoList({QStringLiteral("*.webp")}, QDir::Files))
            written << info.filePath();
        // Summed from the files on disk and overwritten each round, so the report shows the sizes
        // of the last round.
        oursBytes = totalSize(written);
        // Comes after the stage's result has been read, and puts the shelf away before the next
        // round presents its cards.
        shelf.placement().hide(false);
        return completed;
    };

    qint64 peerBytes = 0;
    const auto peerRound = [&] {
        const QString folder = dir.filePath(QStringLiteral("peer-%1").arg(round++));
        QDir().mkpath(folder);
        QStringList written;
        for (const QUrl& file : files) {
            // photo-01.jpg becomes photo-01.webp in the round's own folder.
            const QString output = QDir(folder).filePath(QFileInfo(file.toLocalFile()).completeBaseName() + QStringLiteral(".webp"));
            if (!peertiming::runPeer(QStringLiteral("cwebp"), {QStringLiteral("-quiet"), QStringLiteral("-q"),
                                                               QStringLiteral("85"), file.toLocalFile(),
                                                               QStringLiteral("-o"), output}))
                return false;
            written << output;
        }
        peerBytes = totalSize(written);
        return true;
    };
    const auto rounds = peertiming::interleaved(runs, oursRound, peerRound);
    const auto& oursMs = rounds.ours;
    const auto& peerMs = rounds.peer;
    // An empty list on either side means there is no median to take.
    if (oursMs.empty() || peerMs.empty()) {
        err << "dropShelfWebP: a run failed (is cwebp installed? bench/install-peers)\n";
        return 1;
    }
    const double ours = peertiming::median(oursMs);
    const double peer = peertiming::median(peerMs);
    out << "input: " << fileCount << " photo-like 4000x3000 JPEGs, " << runs
        << " rounds, ours and the peer in turns (medians)\n";
    out << "ours (shelf, WebP card to completed stage): " << QString::number(ours, 'f', 1) << " ms, " << oursBytes
        << " bytes\n";
    out << "peer (cwebp -q 85, one file after another): " << QString::number(peer, 'f', 1) << " ms, " << peerBytes
        << " bytes\n";
    // The sizes are turned into doubles first, as a division of integers would cut 0.75 down to 0.
    out << "ratio ours/peer: time " << peertiming::ratioText(oursMs, peerMs) << ", size "
        << QString::number(double(oursBytes) / double(peerBytes), 'f', 3) << "\n";
    return 0;
}

} // namespace

// The registered name has to match the text run passes to rerunWithWidgets.
BRIMORA_BENCH(dropShelfWebP, "20 12-MP JPEGs to WebP through the drop shelf against cwebp -q 85", run);
