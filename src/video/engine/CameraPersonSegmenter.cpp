/*
 * Finds the person in a camera frame through a segmentation session and remembers the last few
 * mattes. A request first fingerprints the frame and searches the cache; on a miss the session
 * runs, and its result is scaled to the frame and stored. The lock and the list are function-local
 * statics shared by all callers, and the list is touched only while the lock is held.
 */
#include "video/engine/CameraPersonSegmenter.h"

#include <QList>

#include <cmath>
#include <cstring>
#include <mutex>

namespace {

std::mutex& matteLock()
{
    static std::mutex lock;
    return lock;
}

QList<CameraPersonSegmenter::MatteCacheEntry>& matteCache()
{
    static QList<CameraPersonSegmenter::MatteCacheEntry> cache;
    return cache;
}

} // namespace

quint64 pixelBufferFingerprint(const QImage& frame)
{
    const qsizetype bytesPerRow = frame.bytesPerLine();
    const int height = frame.height();
    // A row needs at least 8 bytes for one word. The offset below is at most half a row and is 0
    // for rows under 16 bytes, so the read stays inside the row.
    if (frame.isNull() || bytesPerRow <= 7)
        return 0;
    constexpr quint64 offsetBasis = 14695981039346656037ULL;
    constexpr quint64 prime = 1099511628211ULL;
    // 1080 rows give a step of 135 and eight samples; 15 rows give a step of 1 and fifteen.
    const int step = height > 7 ? height / 8 : 1;
    const qsizetype offset = (bytesPerRow / 2) / 8 * 8;
    const uchar* base = frame.constBits();
    quint64 hash = offsetBasis;
    for (int row = 0; row < height; row += step) {
        quint64 word = 0;
        std::memcpy(&word, base + offset + row * bytesPerRow, sizeof word);
        hash = (hash ^ word) * prime;
    }
    return hash;
}

namespace CameraPersonSegmenter {

std::optional<QImage> matte(const QImage& cameraFrame, CameraSegmentationSession* session, double sourceTime)
{
    const int w = cameraFrame.width();
    const int h = cameraFrame.height();
    // constBits does not detach, so this is the address of the caller's own buffer; bits() could
    // copy the pixels and give a new address each time.
    const void* identity = cameraFrame.constBits();
    const qint64 dims = (qint64(w) << 16) ^ h;
    const quint64 fingerprint = pixelBufferFingerprint(cameraFrame);
    {
        std::lock_guard hold(matteLock());
        for (const MatteCacheEntry& entry : matteCache()) {
            if (entry.objID == identity && entry.dimensions == dims && entry.fingerprint == fingerprint
                && std::abs(entry.sourceTime - sourceTime) < 0.2)
                return entry.matte;
        }
    }
    // Checked after the look-up, so a remembered matte is returned even without a session.
    if (!session || w < 1 || h < 1)
        return std::nullopt;
    // Segmented without the cache's lock: the two are never held together.
    const QImage raw = session->perform(cameraFrame);
    // A failure is not remembered; the next request for the frame segments again.
    if (raw.isNull())
        return std::nullopt;
    QImage scaled = raw.convertToFormat(QImage::Format_Grayscale8)
                        .scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    {
        std::lock_guard hold(matteLock());
        QList<MatteCacheEntry>& cache = matteCache();
        // The oldest entry goes first; a hit does not renew an entry's place.
        if (cache.size() >= matteCacheLimit)
            cache.removeFirst();
        cache.append({identity, dims, fingerprint, sourceTime, scaled});
    }
    return scaled;
}

void clearMatteCache()
{
    std::lock_guard hold(matteLock());
    matteCache().clear();
}

qsizetype matteCacheSize()
{
    std::lock_guard hold(matteLock());
    return matteCache().size();
}

} // namespace CameraPersonSegmenter
