#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// One listed recording; the movie's URL is also its identity in lists.
struct RecordingLibraryItem {
    QUrl url;
    bool hasMetadata = false;
    bool hasEdits = false;
    std::optional<qint64> fileSize;

    friend bool operator==(const RecordingLibraryItem&, const RecordingLibraryItem&) = default;
};

size_t qHash(const RecordingLibraryItem& item, size_t seed = 0);

// The recordings folder and its files: where recordings go, what is listed
// and what a delete takes with the movie. Plain file work, any thread.
namespace RecordingLibrary {

// "Brimora Recordings" in the XDG videos folder (else ~/Videos), created when
// missing; a failure to create it is not reported.
QString recordingsFolder();

// "Recording-yyyy-MM-dd-HHmmss.mov" in `folder`, else "-2", "-3" … after the
// stamp: the first name whose movie, camera movie, sidecar and edit project
// are all free, so two recordings started in one second never share files.
QString newRecordingPath(const QString& folder, const QDateTime& now);

// The edit project beside a movie: "A.MOV" → "A.edit.json".
QString editProjectPath(const QString& moviePath);
// The camera movie beside a movie: "A.MOV" → "A-camera.mov".
QString cameraMoviePath(const QString& moviePath);

// The file's birth time where the file system records it, else its
// modification time; nothing when neither can be read.
std::optional<QDateTime> creationDate(const QString& path);

// The movies of `folder` (not its subfolders, not hidden ones, no camera
// movies), newest first; an unreadable folder gives nothing.
QList<RecordingLibraryItem> scan(const QString& folder);

// Movie, camera movie, sidecar and edit project, in the order they are moved
// to the Trash; the older sidecar stays.
QStringList filesMovedWithMovie(const QString& moviePath);
// Moves each of those that exists to the Trash; a failure skips to the next.
void moveRecordingToTrash(const QString& moviePath);

} // namespace RecordingLibrary
