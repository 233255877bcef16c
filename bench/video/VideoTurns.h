#pragma once

// What the benches of the video tools against ffmpeg share: the generated
// movie, ours and the peer's whole command in turns round by round on it, and
// the lines that print time, CPU time and output size with their ratios.

#include "PeerTiming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <initializer_list>

namespace videoturns {

using namespace peertiming;

inline QStringList words(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* word : list)
        out << QString::fromLatin1(word);
    return out;
}

// ffmpeg's moving test picture with a tone, H.264 "veryfast" (key frames every
// 2 s) and AAC, as a camera or a screen recorder hands a movie over.
inline bool makeMovie(const QString& path, int seconds, QSize size = QSize(1920, 1080), int rate = 30)
{
    const QString length = QString::number(seconds);
    return runPeer(QStringLiteral("ffmpeg"),
                   words({"-v", "error", "-y", "-f", "lavfi", "-i"})
                       << QStringLiteral("testsrc2=size=%1x%2:rate=%3:duration=%4")
                              .arg(size.width())
                              .arg(size.height())
                              .arg(rate)
                              .arg(length)
                       << words({"-f", "lavfi", "-i"})
                       << QStringLiteral("sine=frequency=440:duration=") + length
                       << words({"-c:v", "libx264", "-preset", "veryfast", "-g"}) << QString::number(2 * rate)
                       << words({"-c:a", "aac"}) << path)
        .has_value();
}

inline bool emptyFolder(const QString& path)
{
    QDir folder(path);
    return folder.removeRecursively() && QDir().mkpath(path);
}

// Both sides' rounds, and the size of each side's last output.
struct Turns {
    Rounds rounds;
    qint64 oursBytes = 0;
    qint64 peerBytes = 0;
    bool failed() const { return rounds.ours.empty() || rounds.peer.empty(); }
};

// ours() runs our engine in this process and gives the bytes it wrote (below 0
// when it failed); the peer is one ffmpeg command writing peerOutput.
inline Turns inTurns(int rounds, const std::function<qint64()>& ours, const QStringList& peer, const QString& peerOutput,
                     bool warmUp = false)
{
    Turns t;
    t.rounds = interleaved(
        rounds,
        [&] {
            t.oursBytes = ours();
            return t.oursBytes >= 0;
        },
        [&] {
            QFile::remove(peerOutput);
            const bool ran = runPeer(QStringLiteral("ffmpeg"), peer).has_value();
            t.peerBytes = QFileInfo(peerOutput).size();
            return ran;
        },
        warmUp);
    return t;
}

// Medians of time and CPU time, both sizes, and the per-round ratios ours / peer
// (median and spread) for time and CPU time, with the size ratio.
inline bool printTurns(QTextStream& out, const QString& oursLabel, const QString& peerLabel, const Turns& t)
{
    if (t.failed()) {
        QTextStream(stderr) << "a run failed\n";
        return false;
    }
    const Rounds& r = t.rounds;
    out << QStringLiteral("  ours  %1 ms, CPU %2 ms, %3 bytes  (%4)\n")
               .arg(median(r.ours), 9, 'f', 1)
               .arg(median(r.oursCpu), 9, 'f', 1)
               .arg(t.oursBytes)
               .arg(oursLabel);
    out << QStringLiteral("  peer  %1 ms, CPU %2 ms, %3 bytes  (%4)\n")
               .arg(median(r.peer), 9, 'f', 1)
               .arg(median(r.peerCpu), 9, 'f', 1)
               .arg(t.peerBytes)
               .arg(peerLabel);
    out << "  ratio ours/peer: " << ratioText(r.ours, r.peer) << "\n";
    out << "  CPU time ours/peer: " << ratioText(r.oursCpu, r.peerCpu) << "\n";
    if (t.peerBytes > 0)
        out << QStringLiteral("  size ratio ours/peer: %1\n").arg(double(t.oursBytes) / double(t.peerBytes), 0, 'f', 3);
    return true;
}

} // namespace videoturns
