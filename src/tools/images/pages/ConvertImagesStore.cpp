/*
 * Keeps the queue and conversion settings behind setters that signal only real changes, and turns
 * them into a batch job. startBatch copies the settings, and its per-file work audits the source,
 * converts it and records what was dropped in a tracker shared with presentBatchResult. When the
 * job has completed, that method builds the banner from the tracker's totals and the job's
 * outputs, stores it for the page and, if metadata was removed, passes it to the toast presenter.
 */
#include "tools/images/pages/ConvertImagesStore.h"

#include "framework/ToolIDs.h"
#include "framework/jobs/JobEngine.h"
#include "framework/jobs/ItemMemoryBudget.h"
#include "imaging/OrientedImage.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "tools/images/engine/ImageConversionEngine.h"
#include "tools/metadata/ImageMetadataAudit.h"
#include "tools/metadata/MetadataAuditReport.h"
#include "tools/metadata/MetadataCleanBatchTracker.h"
#include "ui/toast/StudioToastController.h"

#include <QFileInfo>
#include <QPointer>

ConvertImagesStore::ConvertImagesStore(ToastPresenter toast, QObject* parent) : QObject(parent), toast_(std::move(toast))
{
    if (!toast_) {
        toast_ = [](const MediaStatusBanner& banner) {
            StudioToastOptions options;
            options.duration = 4.5;
            StudioToastController::shared().show(banner.title, banner.subtitle, QStringLiteral("shield.checkmark.fill"),
                                                 ToolTheme::forKey(ToolThemeKey::convertImages), options);
        };
    }
}

ConvertImagesStore& ConvertImagesStore::shared()
{
    // Allocated once and not deleted, so no destructor runs during static destruction at exit.
    static ConvertImagesStore* store = new ConvertImagesStore;
    return *store;
}

void ConvertImagesStore::setFiles(const QList<QUrl>& files)
{
    // Ends the round trip between page and store: a list handed back unchanged neither signals nor
    // clears the banner.
    if (files == files_)
        return;
    files_ = files;
    Q_EMIT filesChanged();
    setLastStatusBanner(std::nullopt);
}

void ConvertImagesStore::setConversion(const ImageConversion& conversion)
{
    if (conversion == conversion_)
        return;
    conversion_ = conversion;
    Q_EMIT conversionChanged();
}

void ConvertImagesStore::setEnableResize(bool on)
{
    if (on == enableResize_)
        return;
    enableResize_ = on;
    Q_EMIT resizeChanged();
}

void ConvertImagesStore::setMaxSizeText(const QString& text)
{
    if (text == maxSizeText_)
        return;
    // The text is kept as typed, even when it gives no usable size; effectiveMaxPixelSize
    // interprets it on demand.
    maxSizeText_ = text;
    Q_EMIT resizeChanged();
}

std::optional<int> ConvertImagesStore::effectiveMaxPixelSize() const
{
    // The leading :: selects the free function; without it the lookup would stop at this member,
    // which takes no arguments.
    return ::effectiveMaxPixelSize(enableResize_, maxSizeText_);
}

void ConvertImagesStore::setLastStatusBanner(const std::optional<MediaStatusBanner>& banner)
{
    if (banner == lastStatusBanner_)
        return;
    lastStatusBanner_ = banner;
    Q_EMIT lastStatusBannerChanged();
}

void ConvertImagesStore::handleInitialFiles(const QList<QUrl>& files, const std::optional<QUuid>& revision)
{
    // The page offers its hand-over each time it is shown. Without this check, showing it again
    // would replace a queue the user has edited since.
    if (!revision || revision == lastHandledRevision_)
        return;
    lastHandledRevision_ = revision;
    if (!files.isEmpty())
        setFiles(files);
}

Job* ConvertImagesStore::startBatch(const QList<QUrl>& files, JobEngine& engine, const LocalizationCenter& l10n)
{
    if (files.isEmpty())
        return nullptr;
    // The work uses this copy, so changes made on the page while the batch runs do not reach it.
    // The size limit is filled in here because the resize fields are stored apart from
    // conversion_.
    ImageConversion snapshot = conversion_;
    snapshot.maxPixelSize = effectiveMaxPixelSize();
    // Shared by the work and the end-of-job callback, so it lives as long as either still needs
    // it.
    auto tracker = std::make_shared<MetadataCleanBatchTracker>();
    setLastStatusBanner(std::nullopt);
    const QString title = formatText(countText(l10n, QStringLiteral("Convert %n Image(s) to %@"), files.size()),
                                     {displayName(snapshot.format)});
    Job* job = engine.submitBatch(
        title, ToolID::convertImages, files,
        [](const QUrl& input) { return QFileInfo(input.toLocalFile()).fileName(); }, std::nullopt, std::nullopt, true,
        withMemoryBudget(decodedImageBytes,
                         [snapshot, tracker](const QUrl& input, const JobContext& context) -> JobEngine::WorkResult {
                             // The audit looks at the source before the conversion; when metadata
                             // is kept nothing is removed, so the reading is skipped.
                             const MetadataAuditReport audit = snapshot.keepMetadata
                                 ? MetadataAuditReport::empty()
                                 : auditImageMetadata(input.toLocalFile());
                             auto artifact = convertImage(snapshot, input, context);
                             // A failed conversion returns before the tracker is touched, so its
                             // metadata is not counted as removed.
                             if (!artifact)
                                 return std::unexpected(artifact.error());
                             if (!snapshot.keepMetadata)
                                 tracker->recordCleaned(audit.categories, audit.itemCount, 0, artifact->url);
                             return QList<Artifact>{*artifact};
                         }));
    if (job)
        presentBatchResult(job, tracker, files.size());
    return job;
}

MediaStatusBanner convertedImagesBanner(qsizetype fileCount, const QList<MetadataCategory>& removed,
                                        const QList<ResultFile>& files)
{
    MediaStatusBanner banner{LocalizedText::count(BRIMORA_TEXT("Converted %n image(s)"), qint64(fileCount)),
                             std::nullopt, false};
    if (!removed.isEmpty())
        banner.subtitle = MetadataAuditReport::removedText(removed);
    else
        banner.symbol = QStringLiteral("checkmark.circle.fill");
    banner.files = resultFileURLs(files);
    // Takes the subtitle as input, so it has to come after the branch that may set it.
    banner.filesLine = resultFilesLine(files, banner.subtitle);
    return banner;
}

void ConvertImagesStore::presentBatchResult(Job* job, const std::shared_ptr<MetadataCleanBatchTracker>& tracker,
                                            qsizetype fileCount)
{
    // Runs once the job has ended; the store outlives the page, so leaving it changes nothing.
    const auto present = [this, tracker, fileCount](const Job& ended) {
        // A batch that ended in another state, such as a failed one, leaves the banner cleared by
        // startBatch.
        if (ended.state().kind() != Job::State::Kind::completed)
            return;
        const QList<MetadataCategory> categories = tracker->totals().categories;
        const MediaStatusBanner banner = convertedImagesBanner(fileCount, categories, resultFiles(ended.outputs()));
        if (banner.files.isEmpty() && categories.isEmpty())
            return;
        setLastStatusBanner(banner);
        // The toast tells what was removed; the card alone names the files.
        if (!categories.isEmpty())
            toast_(banner);
    };
    whenJobEnds(job, this, present);
}
