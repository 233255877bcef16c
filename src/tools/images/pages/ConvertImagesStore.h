#pragma once

#include "imaging/ImageFailures.h"
#include "tools/images/pages/ImagePagePieces.h"
#include "tools/metadata/MetadataCategory.h"
#include "ui/pages/ResultFiles.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class Job;
class JobEngine;
class LocalizationCenter;
class MetadataCleanBatchTracker;

// The card of a finished conversion: how many were converted, what was removed
// and the files written with their size.
MediaStatusBanner convertedImagesBanner(qsizetype fileCount, const QList<MetadataCategory>& removed,
                                        const QList<ResultFile>& files);

// The Convert Images page's state: the queue, the settings of the next batch and
// the last batch's banner. One per process; it outlives the page and is never
// saved. GUI thread.
class ConvertImagesStore : public QObject {
    Q_OBJECT
public:
    // Shows a batch's outcome as a toast (title, subtitle, theme of the page).
    using ToastPresenter = std::function<void(const MediaStatusBanner& banner)>;

    // The presenter defaults to the shared toast.
    explicit ConvertImagesStore(ToastPresenter toast = {}, QObject* parent = nullptr);
    static ConvertImagesStore& shared();

    const QList<QUrl>& files() const { return files_; }
    // A list that differs from the current one also clears the banner.
    void setFiles(const QList<QUrl>& files);

    // Format, quality and metadata of the next batch; the size comes from the resize fields.
    const ImageConversion& conversion() const { return conversion_; }
    void setConversion(const ImageConversion& conversion);

    bool enableResize() const { return enableResize_; }
    void setEnableResize(bool on);
    const QString& maxSizeText() const { return maxSizeText_; }
    void setMaxSizeText(const QString& text);
    std::optional<int> effectiveMaxPixelSize() const;

    const std::optional<MediaStatusBanner>& lastStatusBanner() const { return lastStatusBanner_; }
    void setLastStatusBanner(const std::optional<MediaStatusBanner>& banner);

    // A hand-over applies once per revision; an empty list only records the revision.
    void handleInitialFiles(const QList<QUrl>& files, const std::optional<QUuid>& revision);
    const std::optional<QUuid>& lastHandledRevision() const { return lastHandledRevision_; }

    // Converts files as one batch job of engine with a snapshot of the settings;
    // a batch that drops metadata reports what it removed in the banner and a
    // toast once its job has completed. Nothing happens for no files.
    Job* startBatch(const QList<QUrl>& files, JobEngine& engine, const LocalizationCenter& l10n);

Q_SIGNALS:
    void filesChanged();
    void conversionChanged();
    void resizeChanged();
    void lastStatusBannerChanged();

private:
    void presentBatchResult(Job* job, const std::shared_ptr<MetadataCleanBatchTracker>& tracker, qsizetype fileCount);

    ToastPresenter toast_;
    QList<QUrl> files_;
    ImageConversion conversion_;
    bool enableResize_ = false;
    QString maxSizeText_ = QStringLiteral("1920");
    std::optional<MediaStatusBanner> lastStatusBanner_;
    std::optional<QUuid> lastHandledRevision_;
};
