#pragma once

#include "tools/images/engine/ImageOptimization.h"
#include "tools/images/pages/ImagePagePieces.h"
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

// The texts and symbol of the Start button, which are also the batch's job title.
struct OptimizeStartLabel {
    QString text;
    QString symbol;
};
OptimizeStartLabel optimizeStartLabel(ImageOptimization::Mode mode, qsizetype fileCount, const LocalizationCenter& l10n);

// What the page shows once a batch has completed.
struct OptimizeBatchOutcome {
    // Whether the banner is set at all; when it is, to `banner` (which may be none).
    bool setsBanner = false;
    std::optional<MediaStatusBanner> banner;
    // The toast's title and subtitle, and its symbol.
    std::optional<MediaStatusBanner> toast;
    QString toastSymbol;
    // Revealed unless the user's automatic reveal is off.
    QList<QUrl> reveal;
};
// outputs: the job's files; the card names those the batch created.
OptimizeBatchOutcome optimizeBatchOutcome(const MetadataCleanBatchTracker::Totals& totals, bool isStripOnly,
                                          const QList<ResultFile>& outputs = {});

// The Optimize Images page's state: the queue, the settings of the next batch
// and the last batch's banner. One per process; it outlives the page and is
// never saved. GUI thread.
class OptimizeImagesStore : public QObject {
    Q_OBJECT
public:
    // Shows a batch's outcome as a toast (title, subtitle, symbol, the page's theme).
    using ToastPresenter = std::function<void(const MediaStatusBanner& toast, const QString& symbol)>;

    // The presenter defaults to the shared toast.
    explicit OptimizeImagesStore(ToastPresenter toast = {}, QObject* parent = nullptr);
    static OptimizeImagesStore& shared();

    const QList<QUrl>& files() const { return files_; }
    // A list that differs from the current one also clears the banner.
    void setFiles(const QList<QUrl>& files);

    const ImageOptimization& optimization() const { return optimization_; }
    // Never touches the banner.
    void setOptimization(const ImageOptimization& optimization);

    // Off in strip-only mode, on for smaller JPEG, and in lossless mode only
    // while a JPEG ("jpg" or "jpeg", any case) is queued.
    bool showsQualitySlider() const;

    const std::optional<MediaStatusBanner>& lastStatusBanner() const { return lastStatusBanner_; }
    void setLastStatusBanner(const std::optional<MediaStatusBanner>& banner);

    // A hand-over applies once per revision; an empty list only records the revision.
    void handleInitialFiles(const QList<QUrl>& files, const std::optional<QUuid>& revision);
    const std::optional<QUuid>& lastHandledRevision() const { return lastHandledRevision_; }

    // Optimises the queue as one batch job of engine with a copy of the
    // settings, and sums it up in the banner and a toast once it has completed.
    Job* startBatch(JobEngine& engine, const LocalizationCenter& l10n);

Q_SIGNALS:
    void filesChanged();
    void optimizationChanged();
    void lastStatusBannerChanged();

private:
    void presentBatchResult(Job* job, const std::shared_ptr<MetadataCleanBatchTracker>& tracker, bool isStripOnly,
                            JobEngine& engine);

    ToastPresenter toast_;
    QList<QUrl> files_;
    ImageOptimization optimization_;
    std::optional<MediaStatusBanner> lastStatusBanner_;
    std::optional<QUuid> lastHandledRevision_;
};
