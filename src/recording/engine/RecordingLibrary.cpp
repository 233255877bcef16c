/*
 * Names, lists and discards recordings on the basis that a movie and its companions share one
 * folder and one base name, so each related path is derived from the movie's. A scan walks the
 * folder once, collecting file names and movie details together, then sorts the movies and looks
 * their companions up in the collected names. Nothing is kept between calls, so a result describes
 * the folder only as it was when read.
 */
#include "recording/engine/RecordingLibrary.h"

#include "framework/jobs/OutputPolicy.h"
#include "recording/engine/RecordingMetadata.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

// Whether the size is known is mixed in beside the size, so an unknown size and a known 0 feed
// different values into the hash. Each field that equality compares takes part.
size_t qHash(const RecordingLibraryItem& item, size_t seed)
{
    return qHashMulti(seed, item.url, item.hasMetadata, item.hasEdits, item.fileSize.has_value(),
                      item.fileSize.value_or(0));
}

namespace RecordingLibrary {

namespace {

// The extension is compared without regard to case, the "-camera" ending exactly: "A.MOV" is
// listed, "A-camera.mov" is not, "A-Camera.mov" is.
bool isListedMovie(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString extension = info.suffix().toLower();
    if (extension != QLatin1String("mov") && extension != QLatin1String("mp4") && extension != QLatin1String("m4v"))
        return false;
    return !info.completeBaseName().endsWith(QLatin1String("-camera"));
}

constexpr QLatin1String editProjectExtension("edit.json");

bool exists(const QString& path) { return QFileInfo::exists(path); }

QDateTime fromStatxTime(const struct statx_timestamp& t)
{
    // Cut to whole milliseconds: 2 s and 345,678,900 ns give 2345.
    return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000);
}

struct Listed {
    QString path;
    std::optional<QDateTime> created;
    std::optional<qint64> size;
};

// The birth time where the file system records it, else the modification
// time, and the size; each nothing when it cannot be read.
Listed statFile(const QString& path)
{
    Listed entry{path, std::nullopt, std::nullopt};
    struct statx info{};
    const QByteArray native = QFile::encodeName(path);
    if (statx(AT_FDCWD, native.constData(), 0, STATX_BTIME | STATX_MTIME | STATX_SIZE, &info) != 0)
        return entry;
    // A successful statx may still leave a requested field unfilled, so the mask decides which
    // ones can be read.
    if (info.stx_mask & STATX_BTIME)
        entry.created = fromStatxTime(info.stx_btime);
    else if (info.stx_mask & STATX_MTIME)
        entry.created = fromStatxTime(info.stx_mtime);
    if (info.stx_mask & STATX_SIZE)
        entry.size = qint64(info.stx_size);
    return entry;
}

} // namespace

QString recordingsFolder()
{
    QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (videos.isEmpty())
        videos = QDir::homePath() + QStringLiteral("/Videos");
    const QString folder = QDir(videos).filePath(QStringLiteral("Brimora Recordings"));
    QDir().mkpath(folder);
    return folder;
}

QString editProjectPath(const QString& moviePath)
{
    return RecordingMetadata::companionPath(moviePath, editProjectExtension);
}

QString cameraMoviePath(const QString& moviePath)
{
    const QFileInfo movie(moviePath);
    return movie.dir().filePath(movie.completeBaseName() + QStringLiteral("-camera.mov"));
}

QString newRecordingPath(const QString& folder, const QDateTime& now)
{
    const QString stamp = QStringLiteral("Recording-") + now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    const QDir dir(folder);
    for (int n = 1;; ++n) {
        const QString movie = dir.filePath(numberedFileName(stamp, n, QStringLiteral("mov")));
        // A companion left behind by a movie that is gone also rules a name out; otherwise the new
        // recording would pick up the old edits or metadata as its own.
        if (!exists(movie) && !exists(cameraMoviePath(movie)) && !exists(RecordingMetadata::sidecarPath(movie))
            && !exists(editProjectPath(movie)))
            return movie;
    }
}

std::optional<QDateTime> creationDate(const QString& path) { return statFile(path).created; }

QList<RecordingLibraryItem> scan(const QString& folder)
{
    QList<Listed> listed;
    // Every file's name, so the companions beside a movie are looked up without asking the disk again.
    QSet<QString> names;
    // Files only, hidden ones left out, subfolders not entered.
    QDirIterator entries(folder, QDir::Files | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QString path = entries.next();
        names.insert(entries.fileName());
        if (isListedMovie(entries.fileName()))
            listed.append(statFile(path));
    }
    // Newest first; an unknown date sorts last, equal dates by name.
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
        // Two missing dates compare equal, so at most one is missing here, and returning whether
        // the first has a date puts the dated entry ahead. This keeps the ordering strict, as
        // std::sort requires.
        if (a.created != b.created) {
            if (!a.created || !b.created)
                return a.created.has_value();
            return *a.created > *b.created;
        }
        return a.path < b.path;
    });

    // Companions lie in the movie's own folder, so the bare name is enough. The set has to be
    // complete before this is asked, because the directory may list a movie ahead of its
    // companions.
    const auto besideIt = [&names](const QString& path) { return names.contains(QFileInfo(path).fileName()); };
    QList<RecordingLibraryItem> items;
    items.reserve(listed.size());
    for (const Listed& entry : std::as_const(listed)) {
        RecordingLibraryItem item;
        item.url = QUrl::fromLocalFile(entry.path);
        item.hasMetadata = besideIt(RecordingMetadata::sidecarPath(entry.path))
                           || besideIt(RecordingMetadata::olderSidecarPath(entry.path));
        item.hasEdits = besideIt(editProjectPath(entry.path));
        item.fileSize = entry.size;
        items.append(std::move(item));
    }
    return items;
}

QStringList filesMovedWithMovie(const QString& moviePath)
{
    return {moviePath, cameraMoviePath(moviePath), RecordingMetadata::sidecarPath(moviePath),
            editProjectPath(moviePath)};
}

void moveRecordingToTrash(const QString& moviePath)
{
    for (const QString& path : filesMovedWithMovie(moviePath)) {
        // The list is derived from the movie's name, not read from the disk, and a recording need
        // not have every companion.
        if (exists(path))
            QFile::moveToTrash(path);
    }
}

} // namespace RecordingLibrary
