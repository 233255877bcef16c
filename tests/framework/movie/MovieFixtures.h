#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// Movies made with the ffmpeg command, and what ffprobe reads back from them.
namespace MovieFixtures {

// A test picture and a tone: seconds long, width x height, H.264 and the given audio codec,
// in the container the name's extension picks. Extra arguments go before the output name.
QString make(const QString& path, int seconds, int width, int height, const QString& audioCodec = QStringLiteral("aac"),
             const QStringList& extra = {});

// Any lavfi sources ("color=c=red:s=64x36:d=2") encoded as the output arguments say
// (codecs, -t, -map, -metadata ...). Returns path; nothing is made when ffmpeg fails.
QString makeFromSources(const QString& path, const QStringList& lavfiSources, const QStringList& outputArguments);

// English words spoken by espeak-ng, between a second of silence at each end, over a
// teal picture (10 fps, H.264, AAC, louder than espeak-ng's own level). Gives the
// movie's length in seconds; 0 when espeak-ng or ffmpeg failed.
double makeSpeaking(const QString& path, const QString& words, int width, int height);

// ffprobe's format and streams as JSON; empty when it cannot read the file.
QJsonObject probe(const QString& path);
QJsonObject stream(const QJsonObject& probed, const QString& codecType);
double duration(const QJsonObject& probed);
QString tag(const QJsonObject& probed, const QString& key);

// An MD5 of the packets of the file's first video stream, not their times: equal for copied streams.
QString videoPacketHash(const QString& path);

// The types of the top-level boxes of an MPEG-4 or QuickTime file, in file order.
QStringList topLevelBoxes(const QString& path);

// Names in a folder, hidden ones included.
QStringList entries(const QString& folder);

} // namespace MovieFixtures
