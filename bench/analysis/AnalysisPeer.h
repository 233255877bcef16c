#pragma once

// What the analysis benchmarks share beyond the common timing: the pictures
// the peer reads and the lines that compare the times.

#include "PeerTiming.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

namespace analysisbench {

using namespace peertiming;

// The picture the peer reads, and a blank 16 × 16 one whose run times the
// peer's start-up; empty paths when they cannot be written.
struct PeerPictures {
    QString picture;
    QString blank;
};

inline PeerPictures writePeerPictures(const QTemporaryDir& dir, const QImage& image)
{
    const QString picture = dir.filePath(QStringLiteral("picture.png"));
    const QString blank = dir.filePath(QStringLiteral("blank.png"));
    QImage tiny(16, 16, QImage::Format_RGB32);
    tiny.fill(Qt::white);
    if (!image.save(picture) || !tiny.save(blank))
        return {};
    return {picture, blank};
}

// The timing lines of the analysis benchmarks: ours, the peer in total and its
// start-up alone, and the ratios ours / peer with and without that start-up.
inline void printTimes(QTextStream& out, const QString& ours, const QString& peer, const std::vector<double>& oursMs,
                       const std::vector<double>& peerMs, const std::vector<double>& startMs)
{
    const double peerNet = std::max(median(peerMs) - median(startMs), 1e-3);
    out << QStringLiteral("  ours  %1 %2 ms\n").arg(ours, -36).arg(median(oursMs), 8, 'f', 1);
    out << QStringLiteral("  peer  %1 %2 ms\n").arg(peer + QStringLiteral(" total"), -36).arg(median(peerMs), 8, 'f', 1);
    out << QStringLiteral("  peer  %1 %2 ms\n").arg(QStringLiteral("start-up alone (blank picture)"), -36).arg(median(startMs), 8, 'f', 1);
    out << QStringLiteral("  ratio ours/peer: %1 (peer without its start-up), %2 (peer total)\n")
               .arg(median(oursMs) / peerNet, 0, 'f', 3)
               .arg(median(oursMs) / median(peerMs), 0, 'f', 3);
}

} // namespace analysisbench
