#pragma once

#include "framework/StoredProperty.h"
#include "services/futures/ThenIfNewest.h"
#include "video/converter/store/VideoFileMetadata.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

// The queued files and the inspection of the first one, which every tab reads.
class VideoInputQueue : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<QUrl> files READ files WRITE setFiles NOTIFY filesChanged)
    BRIMORA_STORED_PROPERTY(std::optional<VideoFileMetadata>, inspectedMetadata, setInspectedMetadata)
    Q_PROPERTY(std::optional<QString> inspectionError READ inspectionError NOTIFY inspectionErrorChanged)

public:
    using QObject::QObject;

    const QList<QUrl>& files() const { return files_; }
    // Every assignment inspects the first file again unless it is the inspected
    // one, an equal list too; filesChanged only on a change.
    void setFiles(const QList<QUrl>& value);
    // Appends the URLs not queued yet (as the queue stood before the call).
    void addFiles(const QList<QUrl>& urls);

    void reloadInspection();
    // Shows the inspection's facts and says why the file could not be opened, if so.
    void applyInspection(const VideoFileInspection& inspection);
    bool isInspecting() const { return inspecting_; }
    // Why the first file could not be opened at all; none once it could.
    const std::optional<QString>& inspectionError() const { return inspectionError_; }

Q_SIGNALS:
    void filesChanged();
    void inspectionErrorChanged();
    // The first file is no longer the one inspected (or the queue emptied).
    void firstFileReplaced();
    // The first file's inspection is done (or was already), or the queue is empty.
    void firstFileSettled();
    void inspectionApplied(const VideoFileInspection& inspection);

private:
    void setInspectionError(const std::optional<QString>& value);
    void cancelInspection();

    QList<QUrl> files_;
    std::optional<QString> inspectionError_;
    // Each inspection takes a ticket; cancelling takes one too, so no older result lands.
    NewestRequest inspectRequests_;
    bool inspecting_ = false;
};
