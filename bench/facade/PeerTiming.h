#pragma once

// Timing helpers every benchmark shares: medians of repeated runs, the --runs
// argument, and a peer command run to completion.

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <sys/resource.h>

namespace peertiming {

// bench/smoke runs each benchmark once to see that it still runs
// (BRIMORA_BENCH_SMOKE=1, which the runs a benchmark starts of itself inherit):
// no warm-up then, and inputs of a fixed size take their smallest.
inline bool smokeRun() { return qEnvironmentVariableIntValue("BRIMORA_BENCH_SMOKE") == 1; }

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double mean(const std::vector<double>& values)
{
    double sum = 0;
    for (const double v : values)
        sum += v;
    return values.empty() ? 0.0 : sum / double(values.size());
}

// One untimed warm-up run (unless told there is none), then the timed ones;
// empty when a run fails.
inline std::vector<double> timed(int runs, const std::function<bool()>& run, bool warmUp = true)
{
    if (warmUp && !smokeRun() && !run())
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

// CPU milliseconds (user + system) of this process and of its waited children:
// a side's work whether it runs here or in a child it waits for.
inline double cpuMilliseconds()
{
    double total = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        total += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
            + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    }
    return total;
}

// Each side's milliseconds per round, the sides taking turns within every round
// (the one that goes first rotates), so a load that comes and goes on the
// machine falls on all sides alike. One untimed warm-up of each side first,
// unless told there is none; empty when a run fails. cpuMs, when given, gets
// each side's CPU milliseconds per round, which a busy machine disturbs far
// less than the wall time.
// prepare, when given, holds for each side what must be ready before its
// clock starts (fresh copies of inputs a peer rewrites, an emptied folder):
// run untimed before each of that side's turns.
inline std::vector<std::vector<double>> interleaved(int rounds, const std::vector<std::function<bool()>>& sides,
                                                    bool warmUp = true,
                                                    std::vector<std::vector<double>>* cpuMs = nullptr,
                                                    const std::vector<std::function<bool()>>& prepare = {})
{
    const size_t count = sides.size();
    const auto ready = [&](size_t side) { return side >= prepare.size() || !prepare[side] || prepare[side](); };
    if (warmUp && !smokeRun())
        for (size_t side = 0; side < count; ++side)
            if (!ready(side) || !sides[side]())
                return {};
    std::vector<std::vector<double>> ms(count);
    std::vector<std::vector<double>> cpu(count);
    for (int round = 0; round < rounds; ++round) {
        for (size_t turn = 0; turn < count; ++turn) {
            const size_t side = (turn + size_t(round)) % count;
            if (!ready(side))
                return {};
            const double cpuBefore = cpuMilliseconds();
            QElapsedTimer clock;
            clock.start();
            if (!sides[side]())
                return {};
            ms[side].push_back(clock.nsecsElapsed() / 1e6);
            cpu[side].push_back(cpuMilliseconds() - cpuBefore);
        }
    }
    if (cpuMs)
        *cpuMs = std::move(cpu);
    return ms;
}

// Ours and the peer in turns, round by round; empty sides when a run fails.
// oursWhole, where timed, is ours as a whole command in the same rounds; the
// Cpu vectors hold the CPU milliseconds of the same rounds.
struct Rounds {
    std::vector<double> ours;
    std::vector<double> peer;
    std::vector<double> oursWhole;
    std::vector<double> oursCpu;
    std::vector<double> peerCpu;
    std::vector<double> oursWholeCpu;
};

inline Rounds interleaved(int rounds, const std::function<bool()>& ours, const std::function<bool()>& peer,
                          bool warmUp = true, const std::function<bool()>& prepareOurs = {},
                          const std::function<bool()>& preparePeer = {})
{
    std::vector<std::vector<double>> cpu;
    auto ms = interleaved(rounds, {ours, peer}, warmUp, &cpu, {prepareOurs, preparePeer});
    if (ms.empty())
        return {};
    return {std::move(ms[0]), std::move(ms[1]), {}, std::move(cpu[0]), std::move(cpu[1]), {}};
}

// The same with our engine also run as a whole command, for a peer that is one.
inline Rounds interleavedWithWhole(int rounds, const std::function<bool()>& ours, const std::function<bool()>& oursWhole,
                                   const std::function<bool()>& peer, bool warmUp = true)
{
    std::vector<std::vector<double>> cpu;
    auto ms = interleaved(rounds, {ours, peer, oursWhole}, warmUp, &cpu);
    if (ms.empty())
        return {};
    return {std::move(ms[0]), std::move(ms[1]), std::move(ms[2]),
            std::move(cpu[0]), std::move(cpu[1]), std::move(cpu[2])};
}

// The ratio of two sides timed in the same rounds: the median of the per-round
// ratios, with their lowest and highest.
struct RoundRatio {
    double median = 0;
    double low = 0;
    double high = 0;
};

inline RoundRatio roundRatio(const std::vector<double>& ours, const std::vector<double>& peer)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(ours.size(), peer.size()); ++i)
        if (peer[i] > 0)
            ratios.push_back(ours[i] / peer[i]);
    if (ratios.empty())
        return {};
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    return {median(ratios), *low, *high};
}

// "1.234 (median of 5 rounds, spread 1.180-1.310)"
inline QString ratioText(const std::vector<double>& ours, const std::vector<double>& peer)
{
    const RoundRatio ratio = roundRatio(ours, peer);
    return QStringLiteral("%1 (median of %2 rounds, spread %3-%4)")
        .arg(ratio.median, 0, 'f', 3)
        .arg(std::min(ours.size(), peer.size()))
        .arg(ratio.low, 0, 'f', 3)
        .arg(ratio.high, 0, 'f', 3);
}

// The medians of each side and the ratios ours / peer (in-process and, where
// timed, as a whole command); false, with a message, when a run failed.
inline bool printRounds(QTextStream& out, const Rounds& t, const QString& oursLabel, const QString& peerLabel)
{
    if (t.ours.empty() || t.peer.empty()) {
        QTextStream(stderr) << "a run failed\n";
        return false;
    }
    out << QStringLiteral("  ours  %1 ms median  (%2)\n").arg(median(t.ours), 9, 'f', 1).arg(oursLabel);
    if (!t.oursWhole.empty())
        out << QStringLiteral("  ours  %1 ms median  (the same as a whole command, start-up included)\n")
                   .arg(median(t.oursWhole), 9, 'f', 1);
    out << QStringLiteral("  peer  %1 ms median  (%2)\n").arg(median(t.peer), 9, 'f', 1).arg(peerLabel);
    out << "  ratio ours/peer: " << ratioText(t.ours, t.peer) << "\n";
    if (!t.oursWhole.empty())
        out << "  ratio ours as a whole command/peer: " << ratioText(t.oursWhole, t.peer) << "\n";
    out << "  CPU time ours/peer: " << ratioText(t.oursCpu, t.peerCpu) << "\n";
    if (!t.oursWholeCpu.empty())
        out << "  CPU time ours as a whole command/peer: " << ratioText(t.oursWholeCpu, t.peerCpu) << "\n";
    return true;
}

// This benchmark program run again with `arguments` as a whole command, so our
// engine is timed as a peer command is: process start-up and library loading included.
inline std::function<bool()> selfCommand(const QStringList& arguments)
{
    return [arguments] {
        QProcess process;
        process.start(QCoreApplication::applicationFilePath(), arguments);
        return process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    };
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
// code other than 0 and okCode) or ran past timeLimitMs.
inline std::optional<QByteArray> runPeer(const QString& program, const QStringList& arguments, int okCode = 0,
                                         int timeLimitMs = 300000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeLimitMs) || process.exitStatus() != QProcess::NormalExit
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
