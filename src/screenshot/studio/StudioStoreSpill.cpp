// Giving the Studio's images back under memory pressure, and taking the source
// back from its file when the page is used again.
#include "framework/ToolIDs.h"
#include "navigation/AppNavigation.h"
#include "imaging/OrientedImage.h"
#include "screenshot/studio/PreviewReduction.h"
#include "screenshot/studio/ScreenshotStudioStore.h"
#include "screenshot/studio/SpillFile.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/futures/WaitingWork.h"
#include "services/localization/LocalizationCenter.h"

#include <QtConcurrent/qtconcurrenttask.h>

namespace {

struct Reloaded {
    QImage image;
    FileStamp stamp;
};

} // namespace

void ScreenshotStudioStore::handleMemoryPurge(const PurgeLevel& level)
{
    if (level.isAggressive()) {
        releasePreviewCaches();
        spillSourceIfNeeded();
        return;
    }
    // The page the user is looking at keeps its preview.
    if (level.activeToolID() != ToolID::screenshot)
        releasePreviewCaches();
}

bool ScreenshotStudioStore::backingFileUnchanged() const
{
    return !sourceBackingURL_.isEmpty() && sourceBackingStamp_
           && FileStamp::of(sourceBackingURL_.toLocalFile()) == sourceBackingStamp_;
}

void ScreenshotStudioStore::spillSourceIfNeeded()
{
    if (sourceImage_.isNull())
        return;
    // Only a file that is still what was read holds this source; one saved over
    // or replaced since would bring back other pixels.
    if (backingFileUnchanged()) {
        setSourceImage({});
        return;
    }
    // The running spill already writes this very source.
    if (spillingImageID_ == sourceImageID_)
        return;
    cancel(sourceSpillTask_);
    const auto folder = services_.spillFolder();
    if (!folder)
        return;
    const CancelFlag flag = newFlag();
    sourceSpillTask_ = flag;
    spillingImageID_ = sourceImageID_;
    // Writing waits on the disk, not the processor.
    auto write = [image = sourceImage_, dir = *folder, imageID = sourceImageID_, flag] {
        return SpillFile::write(image, dir, imageID, *flag);
    };
    auto written = QtConcurrent::task(std::move(write)).onThreadPool(*waitingWorkPool()).withPriority(-1).spawn();
    thenWhileAlive(written, this,
                   [this, flag, imageID = sourceImageID_](const std::expected<SpillFile::Written, QString>& file) {
                       if (spillingImageID_ == imageID)
                           spillingImageID_ = QUuid();
                       if (!file)
                           return; // the image stays in memory
                       if (*flag) {
                           SpillFile::remove(file->path);
                           return;
                       }
                       adoptSpilledFile(file->path, file->stamp, imageID);
                   });
}

void ScreenshotStudioStore::adoptSpilledFile(const QString& path, const FileStamp& stamp, const QUuid& imageID)
{
    // The user came back while the file was written, or the source changed.
    if (sourceImageID_ != imageID || navigation().isMainWindowVisible() || sourceImage_.isNull()) {
        SpillFile::remove(path);
        return;
    }
    removeTemporaryBacking();
    setBacking(QUrl::fromLocalFile(path), true, stamp);
    setSourceImage({});
}

void ScreenshotStudioStore::reloadSourceFromBacking(const QUrl& url, const QUuid& imageID)
{
    if (reloadingImageID_ == imageID)
        return;
    reloadingImageID_ = imageID;
    auto decode = [path = url.toLocalFile(), expected = sourceBackingStamp_] {
        Reloaded file;
        auto image = loadUprightImage(path, std::nullopt, &file.stamp);
        // A file changed since it was read is not this source any more.
        if (image && expected && file.stamp == *expected)
            file.image = *image;
        return file;
    };
    auto decoded = QtConcurrent::task(std::move(decode)).onThreadPool(*computingWorkPool()).withPriority(1).spawn();
    thenWhileAlive(decoded, this, [this, imageID](const Reloaded& file) {
        if (reloadingImageID_ == imageID)
            reloadingImageID_ = QUuid();
        if (sourceImageID_ != imageID || !sourceImage_.isNull())
            return;
        if (file.image.isNull()) {
            removeTemporaryBacking();
            setBacking({}, false, std::nullopt);
            exportState_.setStatusMessage(
                localized(QStringLiteral("Original screenshot file is no longer available.")));
            return;
        }
        setSourceImage(file.image);
        resetPreviewSource(file.image);
        scheduleRender();
    });
}
