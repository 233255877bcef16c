#include "tools/images/pages/OptimizeImagesStore.h"

#include "framework/ByteCountFormatter.h"
#include "framework/jobs/ItemMemoryBudget.h"
#include "framework/jobs/JobEngine.h"
#include "imaging/OrientedImage.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "ui/toast/StudioToastController.h"

#include <QFileInfo>

namespace {

bool isJPEGFile(const QUrl& url)
{
    const QString extension = QFileInfo(url.path()).suffix().toLower();
    return extension == QLatin1String("jpg") || extension == QLatin1String("jpeg");
}

// Nothing new was written: every file was already optimal or clean.
MediaStatusBanner allOptimalBanner(int count, bool isStripOnly, const LocalizationCenter& l10n)
{
    if (isStripOnly) {
        const QString subtitle = l10n.localized(QStringLiteral("No new file was created because image metadata is already clean."));
        if (count == 1)
            return {l10n.localized(QStringLiteral("Image has no embedded metadata")), subtitle, true};
        return {formatText(l10n.localized(QStringLiteral("%d images have no embedded metadata")), {qint64(count)}),
                subtitle, true};
    }
    if (count == 1)
        return {l10n.localized(QStringLiteral("Image is already at maximum optimization")),
                l10n.localized(QStringLiteral("No new file was created because size cannot be reduced further.")), true};
    return {formatText(l10n.localized(QStringLiteral("%d images are already at maximum optimization")), {qint64(count)}),
            l10n.localized(QStringLiteral("No new files were created because sizes cannot be reduced further.")), true};
}

} // namespace

OptimizeStartLabel optimizeStartLabel(ImageOptimization::Mode mode, qsizetype fileCount, const LocalizationCenter& l10n)
{
    if (mode == ImageOptimization::Mode::stripMetadataOnly)
        return {countText(l10n, BRIMORA_TEXT("Strip Metadata from %n Image(s)"), qint64(fileCount)),
                QStringLiteral("shield.lefthalf.filled")};
    return {countText(l10n, BRIMORA_TEXT("Optimize %n Image(s)"), qint64(fileCount)),
            QStringLiteral("sparkles")};
}

OptimizeBatchOutcome optimizeBatchOutcome(const MetadataCleanBatchTracker::Totals& totals, bool isStripOnly,
                                          const LocalizationCenter& l10n)
{
    OptimizeBatchOutcome outcome;
    const int skipped = totals.alreadyCleanCount;
    const int written = totals.cleanedCount;
    if (skipped >= 1 && written == 0) {
        outcome.setsBanner = true;
        outcome.banner = allOptimalBanner(skipped, isStripOnly, l10n);
        outcome.toast = outcome.banner;
        outcome.toastSymbol = QStringLiteral("checkmark.seal.fill");
        return outcome;
    }
    if (written < 1)
        return outcome;

    outcome.reveal = totals.createdURLs;
    const QString title =
        isStripOnly
            ? countText(l10n, BRIMORA_TEXT("Stripped metadata from %n image(s)"), qint64(written))
            : formatText(countText(l10n, BRIMORA_TEXT("Optimized %n image(s) · Saved %@"), written),
                         {sharedByteCountFormatter().string(totals.totalSavedBytes)});
    QStringList parts;
    if (!totals.categories.isEmpty()) {
        QStringList names;
        for (const MetadataCategory category : totals.categories)
            names.append(l10n.localized(::title(category)));
        parts.append(formatText(l10n.localized(QStringLiteral("Removed: %@")), {names.join(QStringLiteral(", "))}));
    }
    if (skipped >= 1)
        parts.append(countText(l10n,
                               isStripOnly ? BRIMORA_TEXT("Skipped %n already-clean image(s)")
                                           : BRIMORA_TEXT("Skipped %n already-optimal image(s)"),
                               skipped));
    const std::optional<QString> subtitle =
        parts.isEmpty() ? std::nullopt : std::optional<QString>(parts.join(QStringLiteral(" · ")));
    outcome.setsBanner = true;
    // An optimising batch with nothing more to say is reported by the toast alone.
    if (subtitle || isStripOnly)
        outcome.banner = MediaStatusBanner{title, subtitle, false};
    outcome.toast = MediaStatusBanner{title, subtitle, false};
    outcome.toastSymbol = isStripOnly ? QStringLiteral("shield.checkmark.fill") : QStringLiteral("checkmark.circle.fill");
    return outcome;
}

OptimizeImagesStore::OptimizeImagesStore(ToastPresenter toast, QObject* parent)
    : QObject(parent), toast_(std::move(toast))
{
    if (!toast_) {
        toast_ = [](const MediaStatusBanner& toast, const QString& symbol) {
            StudioToastOptions options;
            options.duration = 4.5;
            StudioToastController::shared().show(toast.title, toast.subtitle, symbol,
                                                 ToolTheme::forToolID(QString::fromLatin1(toolID)), options);
        };
    }
}

OptimizeImagesStore& OptimizeImagesStore::shared()
{
    static OptimizeImagesStore* store = new OptimizeImagesStore;
    return *store;
}

void OptimizeImagesStore::setFiles(const QList<QUrl>& files)
{
    if (files == files_)
        return;
    files_ = files;
    Q_EMIT filesChanged();
    setLastStatusBanner(std::nullopt);
}

void OptimizeImagesStore::setOptimization(const ImageOptimization& optimization)
{
    if (optimization == optimization_)
        return;
    optimization_ = optimization;
    Q_EMIT optimizationChanged();
}

bool OptimizeImagesStore::showsQualitySlider() const
{
    switch (optimization_.mode) {
    case ImageOptimization::Mode::stripMetadataOnly: return false;
    case ImageOptimization::Mode::smallerJPEG: return true;
    case ImageOptimization::Mode::losslessPNG: return std::any_of(files_.begin(), files_.end(), isJPEGFile);
    }
    return false;
}

void OptimizeImagesStore::setLastStatusBanner(const std::optional<MediaStatusBanner>& banner)
{
    if (banner == lastStatusBanner_)
        return;
    lastStatusBanner_ = banner;
    Q_EMIT lastStatusBannerChanged();
}

void OptimizeImagesStore::handleInitialFiles(const QList<QUrl>& files, const std::optional<QUuid>& revision)
{
    if (!revision || revision == lastHandledRevision_)
        return;
    lastHandledRevision_ = revision;
    if (!files.isEmpty())
        setFiles(files);
}

Job* OptimizeImagesStore::startBatch(JobEngine& engine, const LocalizationCenter& l10n)
{
    const ImageOptimization settings = optimization_;
    const QList<QUrl> files = files_;
    auto tracker = std::make_shared<MetadataCleanBatchTracker>();
    setLastStatusBanner(std::nullopt);
    const QString title = optimizeStartLabel(settings.mode, files.size(), l10n).text;
    Job* job = engine.submitBatch(
        title, QString::fromLatin1(toolID), files,
        [](const QUrl& input) { return QFileInfo(input.toLocalFile()).fileName(); }, std::nullopt, false, true,
        withMemoryBudget(decodedImageBytes, [settings, tracker](const QUrl& input, const JobContext& context) -> JobEngine::WorkResult {
            auto result = settings.optimize(input, context);
            if (!result)
                return std::unexpected(result.error());
            tracker->record(result->batchRecord());
            return QList<Artifact>{result->artifact};
        }));
    if (job)
        presentBatchResult(job, tracker, settings.mode == ImageOptimization::Mode::stripMetadataOnly, engine, l10n);
    return job;
}

void OptimizeImagesStore::presentBatchResult(Job* job, const std::shared_ptr<MetadataCleanBatchTracker>& tracker,
                                             bool isStripOnly, JobEngine& engine, const LocalizationCenter& l10n)
{
    // Runs once the job has ended; the store outlives the page, so leaving it changes nothing.
    const auto present = [this, tracker, isStripOnly, &engine, &l10n](const Job& ended) {
        if (ended.state().kind() != Job::State::Kind::completed)
            return;
        const OptimizeBatchOutcome outcome = optimizeBatchOutcome(tracker->totals(), isStripOnly, l10n);
        if (!outcome.reveal.isEmpty())
            engine.revealInFileManager(outcome.reveal, false);
        if (outcome.setsBanner)
            setLastStatusBanner(outcome.banner);
        if (outcome.toast)
            toast_(*outcome.toast, outcome.toastSymbol);
    };
    whenJobEnds(job, this, present);
}
