#pragma once

#include <QProcess>
#include <QString>

// The frames of a movie's first video stream, as ffprobe counts them by decoding.
inline int movieFrameCount(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                                            QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                                            QStringLiteral("-show_entries"), QStringLiteral("stream=nb_read_frames"),
                                            QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    probe.waitForFinished(-1);
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toInt();
}
