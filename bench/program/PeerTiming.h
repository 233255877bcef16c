#pragma once

// Timing helpers every benchmark shares: medians of repeated runs, the --runs
// argument, and a peer command run to completion.

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

namespace peertiming {

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One untimed warm-up run (unless told there is none), then the timed ones;
// empty when a run fails.
inline std::vector<double> timed(int runs, const std::function<bool()>& run, bool warmUp = true)
{
    if (warmUp && !run())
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

// The number after the option `name`; fallback without one.
inline qint64 numberAfter(const QStringList& arguments, const QString& name, qint64 fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toLongLong() : fallback;
}

// The number after "--runs", at least 1; fallback without one.
inline int runsFrom(const QStringList& arguments, int fallback)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--runs"));
    return at >= 0 && at + 1 < arguments.size() ? std::max(1, arguments[at + 1].toInt()) : fallback;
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

// Mean absolute difference per channel between our 8-bit RGBA image and the
// peer's raw RGBA file of the same size; -1 when the file does not hold that size.
inline double meanAbsoluteDifference(const QImage& ours, const QString& peerRawFile)
{
    QFile file(peerRawFile);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray peer = file.readAll();
    const qsizetype rowBytes = qsizetype(ours.width()) * 4;
    if (ours.depth() != 32 || peer.size() != rowBytes * ours.height())
        return -1;
    double total = 0;
    for (int y = 0; y < ours.height(); ++y) {
        const uchar* a = ours.constScanLine(y);
        const auto* b = reinterpret_cast<const uchar*>(peer.constData()) + y * rowBytes;
        for (qsizetype i = 0; i < rowBytes; ++i)
            total += std::abs(int(a[i]) - int(b[i]));
    }
    return total / double(rowBytes * ours.height());
}

// One whole command under /usr/bin/time: its wall time, its peak resident size
// (from time) and its standard output.
struct ProcessRun {
    double ms = 0;
    double peakMiB = 0;
    QByteArray output;
};

inline std::optional<ProcessRun> measuredProcess(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral("/usr/bin/time"), QStringList{QStringLiteral("-f"), QStringLiteral("peak %M")}
                                                       << program << arguments);
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    const double ms = clock.nsecsElapsed() / 1e6;
    const QString err = QString::fromUtf8(process.readAllStandardError());
    const qsizetype at = err.lastIndexOf(QLatin1String("peak "));
    if (at < 0)
        return std::nullopt;
    return ProcessRun{ms, err.mid(at + 5).trimmed().toDouble() / 1024.0, process.readAllStandardOutput()};
}

// A warm-up run, then the medians of the wall time and the peak size of `runs` runs.
inline std::optional<ProcessRun> medianProcess(int runs, const QString& program, const QStringList& arguments)
{
    if (!measuredProcess(program, arguments))
        return std::nullopt;
    std::vector<double> ms;
    std::vector<double> peaks;
    for (int i = 0; i < runs; ++i) {
        const auto run = measuredProcess(program, arguments);
        if (!run)
            return std::nullopt;
        ms.push_back(run->ms);
        peaks.push_back(run->peakMiB);
    }
    return ProcessRun{median(ms), median(peaks), {}};
}

} // namespace peertiming
