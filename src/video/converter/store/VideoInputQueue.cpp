/*
 * Keeps the queue and the inspection of its first file in step, and tells the rest of the page
 * through signals. Both setFiles and addFiles end in reloadInspection, which either settles at
 * once or starts a background inspection that ends in applyInspection. Fields are updated before
 * the signals that report a finished inspection, so listeners can read them directly.
 */
#include "video/converter/store/VideoInputQueue.h"

#include "services/futures/WaitingWork.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"

#include <QtConcurrent>

void VideoInputQueue::setFiles(const QList<QUrl>& value)
{
    const bool changed = files_ != value;
    files_ = value;
    if (changed)
        Q_EMIT filesChanged();
    reloadInspection();
}

void VideoInputQueue::addFiles(const QList<QUrl>& urls)
{
    QList<QUrl> added;
    for (const QUrl& url : urls) {
        if (!files_.contains(url))
            added.append(url);
    }
    // Returning here avoids setFiles, which would look at the inspection again although nothing
    // was added.
    if (added.isEmpty())
        return;
    setFiles(files_ + added);
}

void VideoInputQueue::setInspectionError(const std::optional<QString>& value)
{
    if (inspectionError_ == value)
        return;
    inspectionError_ = value;
    Q_EMIT inspectionErrorChanged();
}

void VideoInputQueue::cancelInspection()
{
    if (!inspecting_)
        return;
    // The ticket outdates the pending result, which is then dropped when it arrives.
    inspectRequests_.take();
    inspecting_ = false;
}

void VideoInputQueue::reloadInspection()
{
    cancelInspection();
    if (files_.isEmpty()) {
        // Sent before the facts are cleared, so a listener still finds those of the earlier file.
        Q_EMIT firstFileReplaced();
        setInspectedMetadata(std::nullopt);
        setInspectionError(std::nullopt);
        Q_EMIT firstFileSettled();
        return;
    }
    const QUrl first = files_.first();
    // A file that failed to open also matches here, since its metadata is stored with its URL; it
    // is not tried again while it stays first.
    if (inspectedMetadata_ && inspectedMetadata_->url == first) {
        Q_EMIT firstFileSettled();
        return;
    }
    Q_EMIT firstFileReplaced();
    // The earlier file's inspection stays on show until this one is applied.
    inspecting_ = true;
    thenIfNewest(runComputing([first] { return inspectVideoFile(first); }), this, inspectRequests_,
                 [this](const VideoFileInspection& inspection) {
                     // Cleared before applying, so listeners of the signals that follow see
                     // isInspecting() as false.
                     inspecting_ = false;
                     applyInspection(inspection);
                 });
}

void VideoInputQueue::applyInspection(const VideoFileInspection& inspection)
{
    const VideoFileMetadata& metadata = inspection.metadata;
    setInspectedMetadata(metadata);
    if (inspection.openFailure) {
        setInspectionError(formatText(localized(QStringLiteral("Could not open %@: %@")),
                                      {metadata.url.fileName(), inspection.openFailure->localizedMessage()}));
    } else {
        setInspectionError(std::nullopt);
    }
    // The order matters: the store fits the ranges and may change the tab on the first signal,
    // then updates the preview for that tab on the second.
    Q_EMIT inspectionApplied(inspection);
    Q_EMIT firstFileSettled();
}
