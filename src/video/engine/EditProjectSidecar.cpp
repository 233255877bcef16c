// The project's sidecar on disk: one serial writer for every save, the loader
// with its default project.

#include "video/engine/EditProject.h"

#include "framework/jobs/JobHistoryFile.h"
#include "platform/AtomicFileWrite.h"
#include "video/engine/EditAudioChoices.h"
#include "platform/FileMoves.h"
#include "services/futures/WaitingWork.h"
#include "video/engine/AutoZoomGenerator.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// Far past any project the editor makes; a larger file is not read, only kept.
constexpr qint64 maxSidecarBytes = 64 << 20;

std::optional<VideoEditProject> readSidecar(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxSidecarBytes)
        return std::nullopt;
    return VideoEditProject::decode(file.readAll());
}

// A file at path that is not a project is moved to a free "<name>.unreadable-<UTC>"
// beside it, so the save that follows cannot write over it. The errno when it
// is still in the way, else 0.
int setAsideUnreadable(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return 0;
    if (readSidecar(path))
        return 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int error =
            moveWithoutReplacing(path, JobHistoryFile::setAsidePath(path, QDateTime::currentDateTimeUtc()));
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

VideoEditProject::SaveResult writeSidecar(const QString& path, const QByteArray& bytes)
{
    if (const int error = setAsideUnreadable(path))
        return std::unexpected(FileWriteError{path, error});
    // On failure the previous file stays; a link at the path is replaced, never written through.
    return writeFileAtomically(path, bytes);
}

// Every sidecar write runs on one thread in the order asked, so an older save
// never lands after a newer one.
class SidecarWriter {
public:
    static SidecarWriter& shared()
    {
        static SidecarWriter writer;
        return writer;
    }

    QFuture<VideoEditProject::SaveResult> enqueue(QString path, QByteArray bytes)
    {
        auto promise = std::make_shared<QPromise<VideoEditProject::SaveResult>>();
        QFuture<VideoEditProject::SaveResult> done = promise->future();
        promise->start();
        pool_.start([promise, path = std::move(path), bytes = std::move(bytes)] {
            promise->addResult(writeSidecar(path, bytes));
            promise->finish();
        });
        return done;
    }

private:
    SidecarWriter()
    {
        pool_.setObjectName(QStringLiteral("com.brimora.video.sidecar"));
        pool_.setMaxThreadCount(1);
        endIdleThreadsAlsoOf(pool_);
    }

    QThreadPool pool_;
};

QFuture<VideoEditProject::SaveResult> queueSave(const VideoEditProject& project, const QString& recordingPath)
{
    const std::optional<QByteArray> bytes = project.encoded();
    if (!bytes) {
        // A number JSON cannot hold: nothing is written, the previous file stays.
        QPromise<VideoEditProject::SaveResult> nothing;
        nothing.start();
        nothing.addResult(std::unexpected(FileWriteError{VideoEditProject::sidecarPath(recordingPath), EINVAL}));
        nothing.finish();
        return nothing.future();
    }
    return SidecarWriter::shared().enqueue(VideoEditProject::sidecarPath(recordingPath), *bytes);
}

} // namespace

VideoEditProject::SaveResult VideoEditProject::save(const QString& recordingPath) const
{
    // A future made by a promise is waited on, never run here out of turn.
    return queueSave(*this, recordingPath).result();
}

QFuture<VideoEditProject::SaveResult> VideoEditProject::saveInBackground(const QString& recordingPath) const
{
    return queueSave(*this, recordingPath);
}

VideoEditProject VideoEditProject::loadNow(const QString& recordingPath,
                                           const std::optional<RecordingMetadata>& metadata, double duration)
{
    const double d = std::isnan(duration) ? 0.5 : std::max(duration, 0.5);
    if (std::optional<VideoEditProject> stored = readSidecar(sidecarPath(recordingPath))) {
        if (const auto& extra = stored->audioStyle.extraAudioPath;
            extra && !EditAudioChoices::isTrusted(*extra, recordingPath))
            stored->audioStyle.extraAudioPath.reset();
        stored->trimStart = std::min(std::max(stored->trimStart, 0.0), std::max(d - 0.3, 0.0));
        stored->trimEnd = std::min(std::max(stored->trimEnd, stored->trimStart + 0.2), d);
        return *stored;
    }
    VideoEditProject fresh(d);
    if (metadata) {
        fresh.cameraStyle.corner = metadata->cameraCorner;
        fresh.cameraStyle.isMirrored = metadata->mirrorCamera;
        // Recorded without the system cursor: the drawn one takes its place at once.
        fresh.pointerStyle.showCustomCursor = metadata->cursorHiddenInVideo;
        fresh.zoomSegments = AutoZoomGenerator::generate(metadata->clicks, duration, AutoZoomGenerator::defaultScale);
    }
    return fresh;
}

QFuture<VideoEditProject> VideoEditProject::load(const QString& recordingPath,
                                                 std::optional<RecordingMetadata> metadata, double duration)
{
    return runWaiting(
        [recordingPath, metadata = std::move(metadata), duration] { return loadNow(recordingPath, metadata, duration); });
}
