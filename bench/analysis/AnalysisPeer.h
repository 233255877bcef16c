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

// Ours, the peer and the peer on the blank picture (its start-up alone), in
// turns round by round, with the CPU time of each; empty when a run failed.
struct TurnTimes {
    std::vector<double> ours, peer, start;
    std::vector<double> oursCpu, peerCpu, startCpu;
    bool empty() const { return ours.empty() || peer.empty() || start.empty(); }
};

inline TurnTimes inTurns(int rounds, const std::function<bool()>& ours, const std::function<bool()>& peer,
                         const std::function<bool()>& start, bool warmUp = true)
{
    std::vector<std::vector<double>> cpu;
    auto ms = interleaved(rounds, {ours, peer, start}, warmUp, &cpu);
    if (ms.empty())
        return {};
    return {std::move(ms[0]), std::move(ms[1]), std::move(ms[2]),
            std::move(cpu[0]), std::move(cpu[1]), std::move(cpu[2])};
}

// Each round's peer less its start-up in the same round.
inline std::vector<double> lessStartUp(const std::vector<double>& peer, const std::vector<double>& start)
{
    std::vector<double> net;
    for (size_t i = 0; i < std::min(peer.size(), start.size()); ++i)
        net.push_back(std::max(peer[i] - start[i], 1e-3));
    return net;
}

// The timing lines of the analysis benchmarks: ours, the peer in total and its
// start-up alone (medians), and the ratios ours / peer with and without that
// start-up as the median of the per-round ratios with their spread, for the
// wall and the CPU time.
inline void printTimes(QTextStream& out, const QString& ours, const QString& peer, const TurnTimes& t)
{
    out << QStringLiteral("  ours  %1 %2 ms\n").arg(ours, -36).arg(median(t.ours), 8, 'f', 1);
    out << QStringLiteral("  peer  %1 %2 ms\n").arg(peer + QStringLiteral(" total"), -36).arg(median(t.peer), 8, 'f', 1);
    out << QStringLiteral("  peer  %1 %2 ms\n").arg(QStringLiteral("start-up alone (blank picture)"), -36).arg(median(t.start), 8, 'f', 1);
    out << "  ratio ours/peer without its start-up: " << ratioText(t.ours, lessStartUp(t.peer, t.start)) << "\n";
    out << "  ratio ours/peer total: " << ratioText(t.ours, t.peer) << "\n";
    out << "  CPU time ours/peer without its start-up: " << ratioText(t.oursCpu, lessStartUp(t.peerCpu, t.startCpu))
        << "\n";
}

} // namespace analysisbench
