#pragma once

#include "tools/clipboard/ClipboardRecords.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QUuid>

#include <optional>

// Thumbnails of image entries by entry id, least recently used evicted first,
// within a count and a byte limit (bytes per line times height each). Any thread.
class ClipboardThumbnailCache {
public:
    static constexpr int defaultCountLimit = 40;
    static constexpr qint64 defaultCostLimit = 6 * 1024 * 1024;

    explicit ClipboardThumbnailCache(int countLimit = defaultCountLimit, qint64 costLimit = defaultCostLimit);

    static qint64 costOf(const QImage& image);

    std::optional<QImage> object(const QUuid& id);
    // An image alone above the byte limit is not kept.
    void setObject(const QUuid& id, const QImage& image);
    void removeObject(const QUuid& id);
    void removeAllObjects();
    int count() const;
    qint64 totalCost() const;

private:
    void evictLocked();

    mutable QMutex mutex_;
    int countLimit_;
    qint64 costLimit_;
    QHash<QUuid, QImage> images_;
    // Least recently used first.
    QList<QUuid> order_;
    qint64 totalCost_ = 0;
};

// The process-wide cache of the clipboard's rows and cards.
ClipboardThumbnailCache& clipboardThumbnailCache();

// The cached thumbnail of the entry, else one made from its blob file or inline
// bytes at most maxPixelSize on its longer side, upright, and cached. Nothing
// for text and files entries and for images that cannot be read. Any thread.
std::optional<QImage> makeClipboardThumbnail(const QUuid& id, const ClipboardContent& content, int maxPixelSize,
                                             const QString& blobsDirectory,
                                             ClipboardThumbnailCache& cache = clipboardThumbnailCache());
