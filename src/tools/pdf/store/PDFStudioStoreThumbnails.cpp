/*
 * Loads page thumbnails for the Organize tab and keeps a bounded cache of them.
 * loadThumbnailsIfNeeded asks for the first pages and ensureThumbnails for a page and its
 * neighbours; both go through requestThumbnail, which enters a task in the in-flight table before
 * rendering. A finished image leaves that table and enters the cache, where the least recently
 * touched entries are evicted first. Keys are original page indexes, so a thumbnail still fits its
 * page after reordering.
 */
#include "tools/pdf/store/PDFStudioStore.h"

#include "services/futures/ThenWhileAlive.h"

#include <algorithm>

// Derived from the table, so it has to run after entries are added or removed.
void PDFStudioStore::setLoadingFromTable() { setIsLoadingThumbnails(!inFlightThumbnailTasks_.isEmpty()); }

void PDFStudioStore::loadThumbnailsIfNeeded()
{
    if (tab_ != PDFStudioTab::organize || !activePDF_ || activePDF_->isLocked || activePDF_->pageCount <= 0)
        return;
    const QUrl url = activePDF_->url;
    if (thumbnailsLoadedForURL_ != url) {
        resetThumbnailCache();
        thumbnailsLoadedForURL_ = url;
    }
    const qsizetype count = std::min<qsizetype>(pages_.size(), initialThumbnailCount);
    for (qsizetype i = 0; i < count; ++i)
        requestThumbnail(pages_[i].originalIndex, url);
}

void PDFStudioStore::requestThumbnail(qint64 key, const QUrl& url)
{
    // Cached pages and those being rendered are skipped, so repeated calls while scrolling start
    // no duplicate work.
    if (thumbnails_.contains(key) || inFlightThumbnailTasks_.contains(key))
        return;
    const Task task = newTask();
    inFlightThumbnailTasks_.insert(key, task);
    setLoadingFromTable();
    renderThumbnail(key, url, task);
}

void PDFStudioStore::renderThumbnail(qint64 key, const QUrl& url, const Task& task)
{
    thenWhileAlive(thumbnailLoader_.render(url, key, thumbnailPixelSize, task.token), this,
                   [this, key, url, task](const std::optional<QImage>& image) {
                       // Whoever cancelled, left the tab or changed the file has emptied the table already.
                       if (task.token->load() || tab_ != PDFStudioTab::organize || !activePDF_
                           || activePDF_->url != url)
                           return;
                       inFlightThumbnailTasks_.remove(key);
                       setLoadingFromTable();
                       if (image)
                           storeThumbnail(*image, key);
                   });
}

void PDFStudioStore::storeThumbnail(const QImage& image, qint64 key)
{
    PDFThumbnailMap next = thumbnails_;
    // Room is made before inserting, so a full cache loses its oldest entry and ends at the limit
    // again.
    while (next.size() >= maxCachedThumbnails && !thumbnailLRUOrder_.isEmpty())
        next.remove(thumbnailLRUOrder_.takeFirst());
    next.insert(key, image);
    setThumbnails(next);
    touchThumbnail(key);
}

void PDFStudioStore::touchThumbnail(qint64 key)
{
    // The newest key needs no move, which saves searching the list.
    if (!thumbnailLRUOrder_.isEmpty() && thumbnailLRUOrder_.last() == key)
        return;
    thumbnailLRUOrder_.removeAll(key);
    thumbnailLRUOrder_.append(key);
}

void PDFStudioStore::ensureThumbnails(qint64 key, qint64 position)
{
    if (tab_ != PDFStudioTab::organize || !activePDF_ || activePDF_->isLocked)
        return;
    const QUrl url = activePDF_->url;
    thumbnailsLoadedForURL_ = url;
    const auto visit = [&](qint64 pageKey) {
        if (thumbnails_.contains(pageKey))
            touchThumbnail(pageKey);
        else
            requestThumbnail(pageKey, url);
    };
    // The requested page goes first, ahead of its neighbours.
    visit(key);
    if (pages_.isEmpty())
        return;
    // The window is cut at the ends of the list: with 10 pages, position 0 starts at 0 and
    // position 9 ends at 9.
    const qint64 first = std::max<qint64>(0, position - thumbnailWindowRadius);
    const qint64 last = std::min<qint64>(position + thumbnailWindowRadius, pages_.size() - 1);
    for (qint64 i = first; i <= last; ++i)
        visit(pages_[i].originalIndex);
}
