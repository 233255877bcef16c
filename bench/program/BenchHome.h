#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A throw-away home for a benchmark that runs Brimora's own stores: HOME and
// the XDG folders point into it, so recordings, settings and the job history
// land there and not in the user's. Set before anything reads them.
class BenchHome {
public:
    BenchHome()
    {
        QDir().mkpath(videos());
        qputenv("HOME", QFile::encodeName(dir_.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath(QStringLiteral(".config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.filePath(QStringLiteral(".local/share"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir_.filePath(QStringLiteral(".cache"))));
        qputenv("XDG_VIDEOS_DIR", QFile::encodeName(videos()));
    }
    QString videos() const { return dir_.filePath(QStringLiteral("Videos")); }

private:
    QTemporaryDir dir_;
};
