// clipboardThumbnails: 128-pixel thumbnails of twenty 4000 × 3000 JPEGs made by
// the clipboard's thumbnail maker (a fresh cache each run, so every file is
// decoded), against ImageMagick's `convert -thumbnail 128x128` on the same
// files, one process per file as a user would run it. The cost of starting
// convert twenty times is printed beside it.

#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "tools/clipboard/ClipboardThumbnails.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>

namespace {

// Writes twenty generated JPEGs into a temporary folder, then times two ways of shrinking them:
// makeClipboardThumbnail inside this process and one convert process per file. The list of file
// names filled while writing drives both rounds, so they work on the same inputs in the same
// order. A round stops at its first failure, and an empty result on either side ends the benchmark
// with 1 before any figures are printed.
constexpr int fileCount = 20;
constexpr int side = 128;

// A photograph-like picture: gradients and shapes, so the JPEG is not trivially small.
QImage picture(int index)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 4000, 3000);
    gradient.setColorAt(0, QColor::fromHsv((index * 37) % 360, 180, 220));
    // The index shifts the hues so that the files differ: index 10 gives 370 % 360 = 10 here for
    // the first stop and 520 % 360 = 160 for the second.
    gradient.setColorAt(1, QColor::fromHsv((index * 37 + 150) % 360, 200, 90));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 60; ++i) {
        painter.setBrush(QColor::fromHsv((index * 13 + i * 29) % 360, 160, 200, 160));
        // The modulo keeps each centre on the canvas (for index 0, i = 11 gives x = 4367 % 4000 =
        // 367), though an ellipse may still run over the edge. The radii grow from 120 × 90 to 533
        // × 385.
        painter.drawEllipse(QPoint((i * 397 + index * 91) % 4000, (i * 211 + index * 53) % 3000), 120 + i * 7, 90 + i * 5);
    }
    return image;
}

int clipboardThumbnails(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTemporaryDir dir;
    QStringList names;
    for (int i = 0; i < fileCount; ++i) {
        const QString name = QStringLiteral("photo-%1.jpg").arg(i);
        if (!picture(i).save(dir.filePath(name), "JPEG", 90)) {
            out << "clipboardThumbnails: could not write the inputs\n";
            return 1;
        }
        names << name;
    }

    const int runs = peertiming::runsFrom(arguments, 5);
    const auto oursRound = [&] {
        // Declared inside the round, so thumbnails cached in one round cannot serve the next.
        ClipboardThumbnailCache cache;
        for (const QString& name : names) {
            const auto thumbnail = makeClipboardThumbnail(QUuid::createUuid(),
                                                          ClipboardContent::imageRef({name, {}, 1, {}, {}}), side,
                                                          dir.path(), cache);
            // The longer side must be exactly 128, so a 4000 × 3000 picture should come out as 128
            // × 96. A missing or wrongly sized thumbnail fails the round instead of being timed.
            if (!thumbnail || std::max(thumbnail->width(), thumbnail->height()) != side)
                return false;
        }
        return true;
    };
    const auto peerRound = [&] {
        for (const QString& name : names)
            if (!peertiming::runPeer(QStringLiteral("convert"),
                                     {dir.filePath(name), QStringLiteral("-thumbnail"), QStringLiteral("128x128"),
                                      dir.filePath(name + QStringLiteral(".peer.png"))}))
                return false;
        return true;
    };
    const auto rounds = peertiming::interleaved(runs, oursRound, peerRound);
    const auto& ours = rounds.ours;
    const auto& peer = rounds.peer;
    // Start-up cost is measured apart from the rounds above. A failure here only drops the
    // bracketed note from the output, because starts is not part of the check below.
    const auto starts = peertiming::timed(runs, [&] {
        for (int i = 0; i < fileCount; ++i)
            if (!peertiming::runPeer(QStringLiteral("convert"), {QStringLiteral("-version")}))
                return false;
        return true;
    });
    if (ours.empty() || peer.empty()) {
        out << "clipboardThumbnails: " << (ours.empty() ? "our thumbnails" : "convert (bench/install-peers)")
            << " failed\n";
        return 1;
    }
    const double oursMs = peertiming::median(ours);
    const double peerMs = peertiming::median(peer);
    out << "input: " << fileCount << " JPEGs of 4000 x 3000, thumbnails of " << side << " pixels; " << runs
        << " rounds, ours and the peer in turns, medians\n";
    out << "ours (makeClipboardThumbnail, in process): " << QString::number(oursMs, 'f', 1) << " ms\n";
    out << "peer (convert -thumbnail 128x128, a process per file): " << QString::number(peerMs, 'f', 1) << " ms";
    if (!starts.empty())
        out << " (of which starting convert " << fileCount << " times: "
            << QString::number(peertiming::median(starts), 'f', 1) << " ms)";
    out << "\nratio ours/peer: " << peertiming::ratioText(ours, peer) << "\n";
    return 0;
}

} // namespace

BRIMORA_BENCH(clipboardThumbnails,
              "128-pixel thumbnails of twenty 4000 x 3000 JPEGs, against ImageMagick convert -thumbnail 128x128",
              clipboardThumbnails);
