/*
 * Builds test movies by running ffmpeg, with espeak-ng for speech, and reads them back through
 * ffprobe, ffmpeg or their raw bytes. Most commands go through one helper that turns a failure
 * into empty output, so a reader then yields an empty object, an empty string or 0 instead of an
 * error. A test usually makes a movie, probes it once and passes that JSON to the small lookup
 * functions. The programs must be on the PATH.
 */
#include "framework/movie/MovieFixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

namespace MovieFixtures {

namespace {

// Empty output stands for a program that did not start, ran past two minutes, crashed or returned
// an error, and also for one that succeeded in silence. The exit status is looked at before the
// code, which means something only after a normal exit.
QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

} // namespace

QString make(const QString& path, int seconds, int width, int height, const QString& audioCodec,
             const QStringList& extra)
{
    const QString size = QStringLiteral("%1x%2").arg(width).arg(height);
    // Both lavfi sources are endless, so -t is what ends the movie. At 25 frames a second, -g 25
    // puts a key frame at least once a second, which tests that cut between key frames build on.
    QStringList args = {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                        QStringLiteral("-f"), QStringLiteral("lavfi"),
                        QStringLiteral("-i"), QStringLiteral("testsrc2=size=%1:rate=25").arg(size),
                        QStringLiteral("-f"), QStringLiteral("lavfi"),
                        QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=48000"),
                        QStringLiteral("-t"), QString::number(seconds),
                        QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                        QStringLiteral("ultrafast"), QStringLiteral("-g"), QStringLiteral("25"),
                        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                        QStringLiteral("-c:a"), audioCodec};
    // ffmpeg applies options to the output named after them, so the path goes last. The extras
    // follow the defaults, so a second -g or -ar overrides the first.
    args << extra << path;
    run(QStringLiteral("ffmpeg"), args);
    // The path comes back even when ffmpeg failed; a caller finds out when it opens or probes the
    // movie.
    return path;
}

QString makeFromSources(const QString& path, const QStringList& lavfiSources, const QStringList& outputArguments)
{
    QStringList args = {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")};
    // Each source becomes an input of its own, numbered in list order for -map. No length is set
    // here, so a source has to carry one, like d=1, or the output arguments must limit it.
    for (const QString& source : lavfiSources)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i") << source;
    args << outputArguments << path;
    run(QStringLiteral("ffmpeg"), args);
    return path;
}

double makeSpeaking(const QString& path, const QString& words, int width, int height)
{
    QTemporaryDir work;
    const QString speech = work.filePath(QStringLiteral("speech.wav"));
    if (QProcess::execute(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), speech, words}) != 0)
        return 0;
    // The speech is measured first because the movie's length depends on it. An unreadable
    // recording gives 0 and ends the work here.
    const double spoken = duration(probe(speech));
    if (spoken <= 0)
        return 0;
    // Speech of 1.5 s gives a movie of 3.5 s. The filter delays the sound by 1000 ms and then pads
    // it with endless silence, and -t cuts the last second of it at this length.
    const double length = spoken + 2;
    const QStringList args = {
        QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
        QStringLiteral("-i"), QStringLiteral("color=c=teal:s=%1x%2:r=10").arg(width).arg(height),
        QStringLiteral("-i"), speech, QStringLiteral("-filter_complex"),
        QStringLiteral("[1:a]adelay=1000:all=1,apad,volume=3[a]"), QStringLiteral("-map"), QStringLiteral("0:v"),
        QStringLiteral("-map"), QStringLiteral("[a]"), QStringLiteral("-t"), QString::number(length),
        QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
        QStringLiteral("-c:a"), QStringLiteral("aac"), path};
    if (QProcess::execute(QStringLiteral("ffmpeg"), args) != 0)
        return 0;
    return length;
}

QJsonObject probe(const QString& path)
{
    const QByteArray json = run(QStringLiteral("ffprobe"),
                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_format"),
                                 QStringLiteral("-show_streams"), QStringLiteral("-of"), QStringLiteral("json"), path});
    // Output that is no JSON parses to a null document, whose object is empty, so lookups on it
    // fall back to their defaults.
    return QJsonDocument::fromJson(json).object();
}

QJsonObject stream(const QJsonObject& probed, const QString& codecType)
{
    // The first stream of the type wins; without one the result is an empty object.
    for (const QJsonValue& s : probed.value(QStringLiteral("streams")).toArray()) {
        if (s.toObject().value(QStringLiteral("codec_type")).toString() == codecType)
            return s.toObject();
    }
    return {};
}

double duration(const QJsonObject& probed)
{
    // ffprobe writes the duration as a string, hence the detour through toString(). A missing one
    // gives 0.
    return probed.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
}

QString tag(const QJsonObject& probed, const QString& key)
{
    return probed.value(QStringLiteral("format")).toObject().value(QStringLiteral("tags")).toObject().value(key).toString();
}

QString videoPacketHash(const QString& path)
{
    // Copying instead of decoding makes the hash one of the compressed bytes, so a new encode of
    // the same pictures differs.
    return QString::fromUtf8(run(QStringLiteral("ffmpeg"),
                                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                  QStringLiteral("-map"), QStringLiteral("0:v:0"), QStringLiteral("-c"),
                                  QStringLiteral("copy"), QStringLiteral("-f"), QStringLiteral("hash"),
                                  QStringLiteral("-hash"), QStringLiteral("md5"), QStringLiteral("-")}))
        .trimmed();
}

QStringList topLevelBoxes(const QString& path)
{
    QFile file(path);
    QStringList types;
    if (!file.open(QIODevice::ReadOnly))
        return types;
    // A box starts with a 32-bit big-endian size, which counts the header, and a type of four
    // characters. Bytes 00 00 00 20 mean 32, so the next box starts 32 further on. Fewer than
    // eight bytes left cannot hold a header and end the walk.
    for (qint64 at = 0; at + 8 <= file.size();) {
        file.seek(at);
        const QByteArray head = file.read(16);
        quint64 size = quint32(uchar(head[0])) << 24 | uchar(head[1]) << 16 | uchar(head[2]) << 8 | uchar(head[3]);
        // A size of 1 means that the real one follows the type in 64 bits, which is why 16 bytes
        // are read at once.
        if (size == 1 && head.size() == 16) {
            size = 0;
            for (int i = 8; i < 16; ++i)
                size = size << 8 | uchar(head[i]);
        }
        // Smaller than its own header, a box could not move the walk on, and a size of 0 would
        // loop forever. Such a box is not listed.
        if (size < 8)
            break;
        types << QString::fromLatin1(head.mid(4, 4));
        at += qint64(size);
    }
    return types;
}

QStringList entries(const QString& folder)
{
    // Hidden files are included so that a temporary file with a leading dot is seen too. Sorting
    // by name lets tests compare with a fixed list; folders are left out.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace MovieFixtures
