#pragma once

// Timing helpers of the analysis benchmarks: medians of repeated runs, and a
// peer command run to completion.

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace analysisbench {

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One untimed warm-up run, then the timed ones; empty when a run fails.
inline std::vector<double> timed(int runs, const std::function<bool()>& run)
{
    if (!run())
        return {};
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (!run())
            return {};
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    return ms;
}

// Runs a peer command; its standard output, or nothing when it failed (an exit
// code other than 0 and okCode).
inline std::optional<QByteArray> runPeer(const QString& program, const QStringList& arguments, int okCode = 0)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit
        || (process.exitCode() != 0 && process.exitCode() != okCode))
        return std::nullopt;
    return process.readAllStandardOutput();
}

inline int runsFrom(const QStringList& arguments, int fallback)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--runs"));
    return at >= 0 && at + 1 < arguments.size() ? std::max(1, arguments[at + 1].toInt()) : fallback;
}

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

// The timing lines shared by the benchmarks: ours, the peer in total and its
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
