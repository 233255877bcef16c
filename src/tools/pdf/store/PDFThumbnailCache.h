#pragma once

#include "tools/pdf/engine/PDFRecords.h"
#include "tools/pdf/store/PDFStoreTask.h"
#include "tools/pdf/store/PDFThumbnailLoader.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

using PDFThumbnailMap = QMap<qint64, QImage>;

// The Organize tab's page thumbnails: the cache, kept to the most recently
// used, and the renders in flight, one per page.
class PDFThumbnailCache : public QObject {
    Q_OBJECT
    Q_PROPERTY(PDFThumbnailMap thumbnails READ thumbnails WRITE setThumbnails NOTIFY thumbnailsChanged)
    Q_PROPERTY(bool isLoadingThumbnails READ isLoadingThumbnails WRITE setIsLoadingThumbnails NOTIFY isLoadingThumbnailsChanged)

public:
    static constexpr int maxCachedThumbnails = 72;
    static constexpr double thumbnailPixelSize = 180;
    static constexpr int initialThumbnailCount = 12;
    static constexpr int thumbnailWindowRadius = 6;

    // isShown tells whether the pages of a file are still the ones shown when a render ends.
    PDFThumbnailCache(PDFThumbnailLoader::Opener opener, std::function<bool(const QUrl&)> isShown,
                      QObject* parent = nullptr);
    ~PDFThumbnailCache() override;

    const PDFThumbnailMap& thumbnails() const { return thumbnails_; }
    void setThumbnails(const PDFThumbnailMap& value);
    const bool& isLoadingThumbnails() const { return isLoadingThumbnails_; }
    void setIsLoadingThumbnails(const bool& value);

    void cancelThumbnailWork();
    void resetThumbnailCache();
    bool isThumbnailInFlight(qint64 key) const { return inFlightThumbnailTasks_.contains(key); }
    const QList<qint64>& thumbnailLRUOrder() const { return thumbnailLRUOrder_; }
    PDFThumbnailLoader& thumbnailLoader() { return thumbnailLoader_; }

    // The first pages of a file, as a fresh cache when the file is another.
    void loadFirstThumbnails(const QUrl& url, const QList<PDFPageItem>& pages);
    // The page of key, and the pages around position, from the cache or rendered.
    void ensureThumbnails(const QUrl& url, const QList<PDFPageItem>& pages, qint64 key, qint64 position);
    void requestThumbnail(qint64 key, const QUrl& url);
    void storeThumbnail(const QImage& image, qint64 key);
    void touchThumbnail(qint64 key);

Q_SIGNALS:
    void thumbnailsChanged();
    void isLoadingThumbnailsChanged();

private:
    void renderThumbnail(qint64 key, const QUrl& url, const PDFStoreTask& task);
    void setLoadingFromTable();

    PDFThumbnailLoader thumbnailLoader_;
    std::function<bool(const QUrl&)> isShown_;
    PDFThumbnailMap thumbnails_{};
    bool isLoadingThumbnails_{false};
    QList<qint64> thumbnailLRUOrder_;
    QHash<qint64, PDFStoreTask> inFlightThumbnailTasks_;
    std::optional<PDFStoreTask> thumbnailTask_;
    std::optional<QUrl> thumbnailsLoadedForURL_;
};
