/*
 * Builds the stamp preview in two stages: a page is rendered as the base image, then the stamp
 * options and an optional logo are drawn over it. prepareStampPreview decides which stage is
 * needed, and a finished page or logo leads to recompositeStampPreview. Rendering, decoding and
 * drawing run on workers, while the fields are read and set in the store's own methods and
 * callbacks. Starting a stage cancels its previous task, and the callbacks check the token and the
 * current state before they publish.
 */
#include "tools/pdf/store/PDFStudioStore.h"

#include "services/futures/ThenWhileAlive.h"
#include "services/futures/WaitingWork.h"
#include "tools/pdf/engine/PDFEngine.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QtConcurrent>

#include <algorithm>

namespace {

QString stampKey(const QUrl& url, qint64 pageIndex)
{
    return url.toLocalFile() + QLatin1Char('#') + QString::number(pageIndex);
}

} // namespace

void PDFStudioStore::prepareStampPreview()
{
    if (tab_ != PDFStudioTab::stamp || !activePDF_ || activePDF_->isLocked || activePDF_->pageCount <= 0)
        return;
    // A copy, so it stays the same whatever the setters called below set off.
    const PDFFileInfo file = *activePDF_;
    // With 3 pages, a remembered index of 7 becomes 2.
    const qint64 index = std::clamp<qint64>(stampPreviewPageIndex_, 0, file.pageCount - 1);
    if (index != stampPreviewPageIndex_)
        setStampPreviewPageIndex(index);
    // The failure flag blocks a new render, so a page that cannot be rendered is not tried again
    // at every call.
    if (stampLoadedKey_ != stampKey(file.url, index) && !stampPreviewFailed_)
        refreshStampPreview(file, index);
    else if (!stampBasePageImage_.isNull() && stampCompositeImage_.isNull())
        recompositeStampPreview();
    if (stampOptions_.watermarkImageURL && stampLogoImage_.isNull())
        reloadStampLogo(stampOptions_.watermarkImageURL);
}

void PDFStudioStore::refreshStampPreview(const PDFFileInfo& file, qint64 pageIndex)
{
    // Both stages stop, because a drawing still under way would use the page being replaced.
    cancel(stampPreviewTask_);
    cancel(stampCompositeTask_);
    setStampPreviewFailed(false);
    setStampBasePageImage({});
    setStampCompositeImage({});
    // Recorded when the load starts, not when it ends, so a repeated prepareStampPreview for the
    // same page does not start a second render.
    stampLoadedKey_ = stampKey(file.url, pageIndex);
    const Task task = newTask();
    stampPreviewTask_ = task;
    loadStampPreviewPage(file.url, pageIndex, task);
}

void PDFStudioStore::loadStampPreviewPage(const QUrl& url, qint64 pageIndex, const Task& task)
{
    auto render = runComputing([url, pageIndex] {
        return PDFEngine::renderPagePreview(url, pageIndex, stampPreviewPixelSize);
    });
    thenWhileAlive(render, this, [this, url, pageIndex, task](const std::optional<RenderedPage>& page) {
        if (task.token->load())
            return;
        // The file or page may have changed during the render; its result then belongs to another
        // preview.
        if (!activePDF_ || activePDF_->url != url || stampPreviewPageIndex_ != pageIndex)
            return;
        if (page) {
            setStampBasePageImage(page->image);
            setStampBasePageSizePt(page->displaySize);
            setStampPreviewFailed(false);
            recompositeStampPreview();
        } else {
            setStampBasePageImage({});
            setStampCompositeImage({});
            setStampPreviewFailed(true);
        }
    });
}

void PDFStudioStore::recompositeStampPreview()
{
    cancel(stampCompositeTask_);
    if (tab_ != PDFStudioTab::stamp || stampBasePageImage_.isNull() || !(stampBasePageSizePt_.width() > 0))
        return;
    const Task task = newTask();
    stampCompositeTask_ = task;
    renderStampPreviewImage(task);
}

void PDFStudioStore::renderStampPreviewImage(const Task& task)
{
    // The inputs are copied here so that the worker does not read the store's fields while they
    // may change.
    const QImage base = stampBasePageImage_;
    const QSizeF pageSize = stampBasePageSizePt_;
    const qint64 pageIndex = stampPreviewPageIndex_;
    const qint64 pageCount = activePDF_ ? std::max<qint64>(1, activePDF_->pageCount) : 1;
    const PDFStampOptions options = stampOptions_;
    const std::optional<QImage> logo = stampLogoImage_.isNull() ? std::nullopt : std::optional(stampLogoImage_);
    const CancelToken token = task.token;
    // Outer absent: cancelled. Changes within the delay draw only once.
    auto draw = runComputing([=]() -> std::optional<std::optional<QImage>> {
        QDeadlineTimer delay(stampCompositeDelayMs, Qt::PreciseTimer);
        // Sleeping is repeated until the deadline has passed, with a floor of 1 ms so that the
        // loop does not spin.
        while (!delay.hasExpired())
            QThread::msleep(quint64(std::max<qint64>(1, delay.remainingTime())));
        // Checked after the wait, so a task replaced during the delay skips the drawing; one
        // cancelled later is dropped in the callback.
        if (token->load())
            return std::nullopt;
        // The in_place form keeps the outer value present even when the drawing gives none, so
        // that case is not taken for a cancellation and the callback shows the plain base page.
        return std::optional<std::optional<QImage>>(
            std::in_place, PDFEngine::compositeStampPreview(base, pageIndex, pageCount, options, logo, pageSize));
    });
    thenWhileAlive(draw, this, [this, token, base, pageIndex](const std::optional<std::optional<QImage>>& result) {
        if (!result || token->load())
            return;
        // Copies of a QImage share the cache key, so a different key means that the base page has
        // been replaced since.
        if (stampBasePageImage_.cacheKey() != base.cacheKey() || stampPreviewPageIndex_ != pageIndex)
            return;
        setStampCompositeImage(result->value_or(base));
    });
}

void PDFStudioStore::reloadStampLogo(const std::optional<QUrl>& url)
{
    cancel(stampLogoTask_);
    if (!url) {
        setStampLogoImage({});
        recompositeStampPreview();
        return;
    }
    const Task task = newTask();
    stampLogoTask_ = task;
    loadStampLogoImage(*url, task);
}

void PDFStudioStore::loadStampLogoImage(const QUrl& url, const Task& task)
{
    auto decode = runComputing([url] { return PDFEngine::loadImage(url, stampLogoPixelSize); });
    thenWhileAlive(decode, this, [this, url, task](const std::optional<QImage>& logo) {
        if (task.token->load() || stampOptions_.watermarkImageURL != url)
            return;
        // A logo that cannot be decoded becomes a null image, and the preview is drawn without it.
        setStampLogoImage(logo.value_or(QImage()));
        recompositeStampPreview();
    });
}
