/*
 * Keeps the last decoded wallpaper and hands it out again while its URL, modification time and
 * file size still match.
 */
#include "screenshot/model/ScreenshotRenderContext.h"

#include "screenshot/model/WallpaperImages.h"

#include <QFileInfo>

std::optional<QImage> ScreenshotRenderContext::wallpaperImage(const QUrl& url)
{
    // Read before decoding, so a file replaced meanwhile no longer matches on the next call. URLs
    // that are not local files keep these defaults and match by URL alone.
    QDateTime modified;
    qint64 size = -1;
    if (url.isLocalFile()) {
        const QFileInfo info(url.toLocalFile());
        modified = info.lastModified();
        size = info.size();
    }
    {
        QMutexLocker locker(&lock_);
        if (!image_.isNull() && url_ == url && modified_ == modified && size_ == size)
            return image_;
    }
    // Decoding happens outside the lock; two renders may both decode, the last one is kept.
    const auto loaded = loadWallpaperImage(url);
    if (!loaded)
        return std::nullopt;
    QMutexLocker locker(&lock_);
    url_ = url;
    modified_ = modified;
    size_ = size;
    image_ = *loaded;
    return image_;
}

void ScreenshotRenderContext::clearCaches()
{
    QMutexLocker locker(&lock_);
    url_.clear();
    image_ = QImage();
    size_ = -1;
    modified_ = {};
}
