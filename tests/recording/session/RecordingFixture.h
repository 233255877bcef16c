#pragma once

#include "framework/movie/MovieFixtures.h"
#include "recording/engine/RecordingLibrary.h"
#include "support/TempHome.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <optional>

// The test's home as this process's own: HOME and the XDG folders point into
// it while the object lives, so the videos folder and the Trash are there.
class HomeInProcess {
public:
    HomeInProcess()
    {
        for (const char* name : names)
            saved_.append(qgetenv(name));
        const QString videos = home.path() + QStringLiteral("/Videos");
        QDir().mkpath(videos);
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.configHome()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.dataHome()));
        qputenv("XDG_VIDEOS_DIR", QFile::encodeName(videos));
    }
    ~HomeInProcess()
    {
        for (int i = 0; i < int(std::size(names)); ++i) {
            if (saved_[i].isNull())
                qunsetenv(names[i]);
            else
                qputenv(names[i], saved_[i]);
        }
    }
    HomeInProcess(const HomeInProcess&) = delete;
    HomeInProcess& operator=(const HomeInProcess&) = delete;

    QString videos() const { return home.path() + QStringLiteral("/Videos"); }
    QString recordings() const { return videos() + QStringLiteral("/Brimora Recordings"); }
    QString trash() const { return home.dataHome() + QStringLiteral("/Trash"); }

    TempHome home;

private:
    static constexpr const char* names[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_VIDEOS_DIR"};
    QList<QByteArray> saved_;
};

// A one-second movie with picture and sound.
inline bool writeTestMovie(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    MovieFixtures::make(path, 1, 160, 120);
    return QFileInfo(path).size() > 0;
}

// The library folder of the tests: movies created oldest first, their
// modification times in the same order, with companions and distractors.
//   A.MOV (+ A-camera.mov, A.brimora.json, A.velmarin.json, A.edit.json)
//   x.m4v (+ x.velmarin.json), z-CAMERA.mov, .hidden.mov, sub/y.mov, notes.txt
inline bool writeLibraryFixture(const QString& folder)
{
    QDir().mkpath(folder + QStringLiteral("/sub"));
    const QString source = folder + QStringLiteral("/sub/y.mov");
    if (!writeTestMovie(source))
        return false;
    const QDateTime start = QDateTime::currentDateTime().addSecs(-3600);
    int step = 0;
    std::optional<QDateTime> lastCreated;
    const auto copy = [&](const QString& name) {
        const QString path = folder + QLatin1Char('/') + name;
        // The file clock ticks coarsely: files made in one tick share their
        // creation stamp, and the library would order them by name. Each
        // copy is made again until it is strictly newer than the one before.
        for (int attempt = 0; attempt < 2000; ++attempt) {
            if (!QFile::copy(source, path))
                return false;
            const std::optional<QDateTime> created = RecordingLibrary::creationDate(path);
            if (!lastCreated || !created || *created > *lastCreated) {
                lastCreated = created;
                break;
            }
            QFile::remove(path);
        }
        if (!QFileInfo::exists(path))
            return false;
        QFile file(path);
        return file.open(QIODevice::ReadWrite)
               && file.setFileTime(start.addSecs(60 * ++step), QFileDevice::FileModificationTime);
    };
    const auto write = [&](const QString& name, const QByteArray& content) {
        QFile file(folder + QLatin1Char('/') + name);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    };
    return copy(QStringLiteral("A.MOV")) && copy(QStringLiteral("A-camera.mov"))
           && write(QStringLiteral("A.brimora.json"), "{}") && write(QStringLiteral("A.velmarin.json"), "{}")
           && write(QStringLiteral("A.edit.json"), "{}") && copy(QStringLiteral("x.m4v"))
           && write(QStringLiteral("x.velmarin.json"), "{}") && copy(QStringLiteral("z-CAMERA.mov"))
           && copy(QStringLiteral(".hidden.mov")) && write(QStringLiteral("notes.txt"), "plain words\n");
}
