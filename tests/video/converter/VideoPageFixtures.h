#pragma once

#include "framework/movie/MovieFixtures.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// Movies for the Video Studio page, rewritten by ffmpeg without their container
// metadata: a clean one, or one that carries nothing but a GPS location.
namespace VideoPageFixtures {

inline QString rewritten(const QString& source, const QString& path, const QStringList& metadata = {})
{
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"),
                          source, QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-map_metadata"),
                          QStringLiteral("-1"), QStringLiteral("-fflags"), QStringLiteral("+bitexact")};
    arguments << metadata << path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    ffmpeg.waitForFinished(60000);
    return path;
}

inline QString clean(const QString& source, const QString& path) { return rewritten(source, path); }

inline QString withGPS(const QString& source, const QString& path)
{
    return rewritten(source, path, {QStringLiteral("-metadata"), QStringLiteral("location=+12.3456+045.6789/")});
}

} // namespace VideoPageFixtures
