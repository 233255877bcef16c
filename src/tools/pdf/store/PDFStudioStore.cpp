#include "tools/pdf/store/PDFStudioStore.h"

#include "navigation/AppNavigation.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/futures/WaitingWork.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/purge/MemoryPurgeCenter.h"

#include <QPointer>
#include <QtConcurrent>

namespace {

const QString kToolID = QStringLiteral("files.pdf-studio");

} // namespace

QString PDFStudioStore::cannotOpenMessage(const QUrl& url)
{
    return formatText(localized(QStringLiteral("Could not open PDF file: %@")), {url.fileName()});
}

QString PDFStudioStore::emptyPDFMessage() { return localized(QStringLiteral("This PDF has 0 pages.")); }

QList<PDFFileInfoResult> loadPDFFileInfos(const QList<QUrl>& urls)
{
    QList<PDFFileInfoResult> results;
    results.reserve(urls.size());
    for (const QUrl& url : urls)
        results.append({url, PDFFileInfo::load(url)});
    return results;
}

QList<QUrl> pdfFileURLs(const QList<PDFFileInfo>& infos)
{
    QList<QUrl> urls;
    urls.reserve(infos.size());
    for (const PDFFileInfo& info : infos)
        urls.append(info.url);
    return urls;
}

PDFStudioStore::PDFStudioStore(MemoryPurgeCenter& purgeCenter, Environment environment, QObject* parent)
    : QObject(parent), environment_(std::move(environment)), thumbnailLoader_(environment_.thumbnailOpener)
{
    QPointer<PDFStudioStore> self(this);
    purgeCenter.setHandler(QStringLiteral("pdfStudioStore"), [self](const PurgeLevel& level) {
        if (self)
            self->handleMemoryPurge(level);
    });
}

PDFStudioStore::~PDFStudioStore()
{
    cancelThumbnailWork();
    resetStampPreview();
    cancel(activationLoadTask_);
    cancel(ocrTask_);
}

PDFStudioStore& PDFStudioStore::shared()
{
    // Never destroyed: tasks and the purge center may still reach it at exit.
    static PDFStudioStore* store = [] {
        Environment environment;
        environment.visibleSelectedToolID = [] { return MemoryPurgeCenter::shared().visibleSelectedToolID(); };
        environment.isMainWindowVisible = [] { return AppNavigation::shared().isMainWindowVisible(); };
        return new PDFStudioStore(MemoryPurgeCenter::shared(), std::move(environment));
    }();
    return *store;
}

void PDFStudioStore::cancel(std::optional<Task>& task)
{
    if (task)
        task->cancel();
    task.reset();
}

void PDFStudioStore::inspect(const QList<QUrl>& urls, std::function<void(const QList<PDFFileInfoResult>&)> apply)
{
    thenWhileAlive(runComputing([urls] { return loadPDFFileInfos(urls); }), this,
                   [this, apply = std::move(apply)](const QList<PDFFileInfoResult>& results) {
                       apply(results);
                       Q_EMIT fileInspectionFinished();
                   });
}

QList<PDFPageItem> PDFStudioStore::freshPages(qint64 pageCount) const
{
    QList<PDFPageItem> items;
    for (qint64 i = 0; i < pageCount; ++i) {
        PDFPageItem item;
        item.originalIndex = i;
        items.append(item);
    }
    return items;
}

void PDFStudioStore::cancelThumbnailWork()
{
    cancel(thumbnailTask_);
    for (const Task& task : std::as_const(inFlightThumbnailTasks_))
        task.cancel();
    inFlightThumbnailTasks_.clear();
    setIsLoadingThumbnails(false);
}

void PDFStudioStore::resetThumbnailCache()
{
    cancelThumbnailWork();
    setThumbnails({});
    thumbnailLRUOrder_.clear();
    thumbnailsLoadedForURL_.reset();
    thumbnailLoader_.invalidate();
}

void PDFStudioStore::resetStampPreview()
{
    cancel(stampPreviewTask_);
    cancel(stampCompositeTask_);
    cancel(stampLogoTask_);
    setStampBasePageImage({});
    setStampCompositeImage({});
    setStampLogoImage({});
    stampLoadedKey_.reset();
}

void PDFStudioStore::refreshTab()
{
    if (tab_ == PDFStudioTab::organize)
        loadThumbnailsIfNeeded();
    else if (tab_ == PDFStudioTab::stamp)
        prepareStampPreview();
}

void PDFStudioStore::selectTab(PDFStudioTab tab)
{
    if (tab == tab_)
        return;
    setTab(tab);
    if (tab != PDFStudioTab::organize)
        resetThumbnailCache();
    if (tab != PDFStudioTab::stamp)
        resetStampPreview();
    refreshTab();
}

void PDFStudioStore::activate(const PDFFileInfo& file, bool keepingError)
{
    if (file.isImage) {
        setFileLoadError(cannotOpenMessage(file.url));
        return;
    }
    if (!file.isLocked && file.pageCount <= 0) {
        setFileLoadError(emptyPDFMessage());
        return;
    }
    if (!activePDF_ || activePDF_->url != file.url)
        resetThumbnailCache();
    resetStampPreview();
    setActivePDF(file);
    setPages(freshPages(file.pageCount));
    resetPerFileState();
    setPageRangeText({});
    setExportRangeText({});
    setOcrRangeText({});
    setExtractedText({});
    setOrganizeMessage(std::nullopt);
    setExportErrorMessage(std::nullopt);
    setProtectMessage(std::nullopt);
    setStampMessage(std::nullopt);
    setOcrErrorMessage(std::nullopt);
    setOcrStatsNote(std::nullopt);
    // A file with restrictions only opens: it is not locked, so the lock form shows.
    setIsUnlockMode(file.isLocked);
    if (!keepingError)
        setFileLoadError(std::nullopt);
    refreshTab();
}

// What opening and closing a file both clear: the running extraction, the
// preview page and the typed passwords.
void PDFStudioStore::resetPerFileState()
{
    cancel(ocrTask_);
    setIsRunningOCR(false);
    setStampBasePageSizePt(QSizeF(0, 0));
    setStampPreviewFailed(false);
    setStampPreviewPageIndex(0);
    setOcrTextChunks({});
    setUserPassword({});
    setOwnerPassword({});
    setCurrentPDFPassword({});
    setUnlockPassword({});
    setShowPasswords(false);
}

void PDFStudioStore::clearActivePDF(bool keepingError)
{
    resetThumbnailCache();
    resetStampPreview();
    setActivePDF(std::nullopt);
    setPages({});
    resetPerFileState();
    if (!keepingError)
        setFileLoadError(std::nullopt);
}

void PDFStudioStore::loadSingleFile(const QUrl& url)
{
    inspect({url}, [this, url](const QList<PDFFileInfoResult>& results) {
        const std::optional<PDFFileInfo> info = results.isEmpty() ? std::nullopt : results.first().second;
        if (!info || info->isImage)
            setFileLoadError(cannotOpenMessage(url));
        else if (info->isLocked || info->pageCount > 0)
            activate(*info, false);
        else
            setFileLoadError(emptyPDFMessage());
    });
}

void PDFStudioStore::reloadFileInfo(const QList<QUrl>& urls)
{
    if (!urls.isEmpty())
        loadSingleFile(urls.first());
}

void PDFStudioStore::handleMemoryPurge(const PurgeLevel& level)
{
    if (!level.isAggressive()) {
        if (level.activeToolID() == kToolID)
            return;
        resetThumbnailCache();
        resetStampPreview();
        return;
    }
    if (environment_.visibleSelectedToolID && environment_.visibleSelectedToolID() == kToolID)
        return;
    releaseMemory(true);
}

void PDFStudioStore::releaseMemory(bool includingOCR)
{
    resetThumbnailCache();
    resetStampPreview();
    if (!includingOCR)
        return;
    const bool windowVisible = environment_.isMainWindowVisible && environment_.isMainWindowVisible();
    if (windowVisible && isRunningOCR_)
        return;
    cancel(ocrTask_);
    setIsRunningOCR(false);
    setExtractedText({});
    setOcrStatsNote(std::nullopt);
    setOcrTextChunks({});
}

void PDFStudioStore::consumeHandedOverFiles(const QList<QUrl>& files, const std::optional<QString>& tabRaw,
                                            const std::optional<QUuid>& revision)
{
    if (!revision || revision == lastHandledRevision_) {
        refreshTab();
        return;
    }
    lastHandledRevision_ = revision;
    if (!files.isEmpty()) {
        cancel(activationLoadTask_);
        const Task task = newTask();
        activationLoadTask_ = task;
        inspect(files, [this, task, tabRaw](const QList<PDFFileInfoResult>& results) {
            if (task.token->load())
                return;
            applyHandedOverFiles(results, tabRaw);
        });
        return;
    }
    if (const auto tab = tabRaw ? pdfStudioTabFromString(*tabRaw) : std::nullopt)
        selectTab(*tab);
    else
        refreshTab();
}

void PDFStudioStore::applyHandedOverFiles(const QList<PDFFileInfoResult>& results, const std::optional<QString>& tabRaw)
{
    std::optional<QString> message;
    QList<PDFFileInfo> usable;
    for (const auto& [url, info] : results) {
        if (!info) {
            if (!message)
                message = cannotOpenMessage(url);
        } else if (info->isImage || info->isLocked || info->pageCount != 0) {
            usable.append(*info);
        } else if (!message) {
            message = emptyPDFMessage();
        }
    }
    QList<PDFFileInfo> pdfs;
    QList<PDFFileInfo> images;
    for (const PDFFileInfo& info : usable)
        (info.isImage ? images : pdfs).append(info);
    setMergeItems(usable);
    setCompressFiles(pdfFileURLs(pdfs));
    setImageItems(images);
    setFileLoadError(message);

    const bool firstLocked = !pdfs.isEmpty() && pdfs.first().isLocked;
    if (const auto requested = tabRaw ? pdfStudioTabFromString(*tabRaw) : std::nullopt) {
        const bool takesLocked = *requested == PDFStudioTab::protect || *requested == PDFStudioTab::merge
            || *requested == PDFStudioTab::compress;
        setTab(firstLocked && !takesLocked ? PDFStudioTab::protect : *requested);
    } else if (pdfs.size() > 1) {
        setTab(PDFStudioTab::merge);
    } else if (pdfs.size() == 1) {
        setTab(firstLocked ? PDFStudioTab::protect : PDFStudioTab::organize);
    } else {
        setTab(images.isEmpty() ? PDFStudioTab::merge : PDFStudioTab::imagesToPDF);
    }

    if (!pdfs.isEmpty()) {
        activate(pdfs.first(), message.has_value());
    } else {
        clearActivePDF(message.has_value());
        refreshTab();
    }
}
