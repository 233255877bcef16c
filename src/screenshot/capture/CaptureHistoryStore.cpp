/*
 * Keeps three things in step: the list in memory, its index in the settings and the image files in
 * the folder. Both add overloads go through addInBackground, which writes the file on a worker
 * thread and then queues insert on the GUI thread, so the worker never touches the list. After
 * construction, insert, remove and clearAll change the list, and each ends by saving the index and
 * emitting itemsChanged. Order comes from delivery numbers, not from the time a write ends.
 */
#include "screenshot/capture/CaptureHistoryStore.h"

#include "platform/AtomicFileWrite.h"
#include "platform/SettingsStore.h"
#include "screenshot/capture/ScreenCaptureHelper.h"
#include "services/futures/WaitingWork.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QPromise>
#include <QStandardPaths>
#include <QThreadPool>

#include <memory>

namespace {

// The folder chain, the history folder itself private to the user when it is new.
bool makeFolder(const QString& directory)
{
    // A folder that already exists keeps its permissions; only one made by this call is narrowed
    // below.
    if (QFileInfo(directory).isDir())
        return true;
    if (!QDir().mkpath(directory))
        return false;
    QFile::setPermissions(directory, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

} // namespace

CaptureHistoryStore::CaptureHistoryStore(QString directory, SettingsStore& defaults, QString storageKey, int maxItems,
                                         QObject* parent)
    : QObject(parent), directory_(directory.isEmpty() ? defaultDirectory() : std::move(directory)), defaults_(defaults),
      storageKey_(std::move(storageKey)), maxItems_(std::max(maxItems, 1))
{
    // Runs last because it reads through the members set above and may save at once. It emits no
    // signal.
    load();
}

CaptureHistoryStore::~CaptureHistoryStore() = default;

CaptureHistoryStore& CaptureHistoryStore::shared()
{
    // Never deleted, so no destructor runs while other statics are being torn down at exit.
    static auto* store = new CaptureHistoryStore({}, SettingsStore::shared(), defaultStorageKey, defaultMaxItems);
    return *store;
}

QString CaptureHistoryStore::defaultDirectory()
{
    QString caches = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (caches.isEmpty())
        caches = QDir::tempPath();
    return caches + QStringLiteral("/Brimora/CaptureHistory");
}

QString CaptureHistoryStore::filePath(const CaptureHistoryItem& item) const
{
    return directory_ + QLatin1Char('/') + item.filename;
}

void CaptureHistoryStore::load()
{
    const QByteArray stored = defaults_.dataValue(storageKey_);
    if (stored.isNull())
        return;
    const auto decoded = decodeCaptureHistoryIndex(stored);
    // Left as stored: the next save replaces it.
    if (!decoded)
        return;
    QList<CaptureHistoryItem> kept;
    for (const CaptureHistoryItem& item : *decoded) {
        // An entry naming anything but its own file in the folder (a path, "..",
        // another name) is dropped like a vanished file, never followed.
        if (item.hasOwnFileName() && QFileInfo::exists(filePath(item)))
            kept.append(item);
    }
    items_ = std::move(kept);
    // Writes the index back only when entries were dropped: with 5 stored and 2 files gone, the 3
    // kept ones replace it.
    if (items_.size() < decoded->size())
        save();
}

QFuture<void> CaptureHistoryStore::add(const QImage& image, const QString& source, quint64 delivery)
{
    if (image.isNull())
        return QtFuture::makeReadyFuture();
    return addInBackground(
        [image](const QString& path) {
            return ScreenCaptureHelper::writeImage(image, path, false, ScreenCaptureHelper::jpegQuality).has_value();
        },
        image.width(), image.height(), source, delivery);
}

// Stores the bytes as they come. Width and height are taken on the caller's word, not read from
// the data.
QFuture<void> CaptureHistoryStore::add(const QByteArray& pngData, qint64 width, qint64 height, const QString& source,
                                       quint64 delivery)
{
    return addInBackground(
        [pngData](const QString& path) { return writeFileAtomically(path, pngData).has_value(); },
        width, height, source, delivery);
}

QFuture<void> CaptureHistoryStore::addInBackground(std::function<bool(const QString& path)> write, qint64 width,
                                                   qint64 height, const QString& source, quint64 delivery)
{
    // 0 means no number was reserved; real ones start at 1. Taking it before the work is queued
    // keeps captures in the order of their add calls.
    if (delivery == 0)
        delivery = reserveDelivery();
    CaptureHistoryItem item;
    item.id = QUuid::createUuid();
    item.filename = CaptureHistoryItem::fileName(item.id);
    item.width = width;
    item.height = height;
    item.sourceLabel = source;
    // The path and folder are copied out here so that the worker needs nothing from the store,
    // which may be destroyed meanwhile.
    const QString path = filePath(item);
    const QString directory = directory_;

    // Shared because a QPromise cannot be copied, yet both the worker's lambda and the one queued
    // back to the GUI thread hold it.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    const QPointer<CaptureHistoryStore> self(this);
    waitingWorkPool()->start([write = std::move(write), item, path, directory, promise, self,
                              delivery]() mutable {
        if (!makeFolder(directory) || !write(path)) {
            promise->finish();
            return;
        }
        item.capturedAt = QDateTime::currentDateTimeUtc();
        // Back on the GUI thread; a store that has gone leaves the file behind.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [item, promise, self, delivery] {
                // Insert before finishing, so whoever waits on the future finds the item already
                // listed. The future finishes even when the store has gone.
                if (self)
                    self->insert(item, delivery);
                promise->finish();
            },
            Qt::QueuedConnection);
    });
    return future;
}

void CaptureHistoryStore::insert(const CaptureHistoryItem& item, quint64 delivery)
{
    // Newest first by delivery, whichever file was written first.
    const auto at = std::find_if(items_.begin(), items_.end(), [&](const CaptureHistoryItem& listed) {
        // Items loaded from the index read as 0, so new captures go above them. If the list holds
        // deliveries 3 and 1 and 2 arrives late, 3 < 2 fails and 1 < 2 holds, giving 3, 2, 1.
        return deliveryOf_.value(listed.id) < delivery;
    });
    items_.insert(at, item);
    deliveryOf_.insert(item.id, delivery);
    // A loop because load does not trim: 30 indexed items with a capacity of 25 become 31 here and
    // lose the last 6. A late capture that lands at the end of a full list is itself removed.
    while (items_.size() > maxItems_) {
        forget(items_.last());
        deleteFile(items_.takeLast());
    }
    save();
    Q_EMIT itemsChanged();
}

void CaptureHistoryStore::forget(const CaptureHistoryItem& item) { deliveryOf_.remove(item.id); }

void CaptureHistoryStore::remove(const QUuid& id)
{
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& item) { return item.id == id; });
    if (it == items_.end())
        return;
    // Copied because erasing ends the iterator's validity, while the id and file name are still
    // needed.
    const CaptureHistoryItem item = *it;
    items_.erase(it);
    forget(item);
    deleteFile(item);
    save();
    Q_EMIT itemsChanged();
}

void CaptureHistoryStore::clearAll()
{
    for (const CaptureHistoryItem& item : std::as_const(items_))
        deleteFile(item);
    items_.clear();
    // The delivery counter itself is not reset, so captures still being written keep their
    // relative order when they arrive.
    deliveryOf_.clear();
    save();
    Q_EMIT itemsChanged();
}

void CaptureHistoryStore::save()
{
    defaults_.setData(storageKey_, encodeCaptureHistoryIndex(items_));
}

void CaptureHistoryStore::deleteFile(const CaptureHistoryItem& item) const
{
    if (item.hasOwnFileName())
        QFile::remove(filePath(item));
}

QImage CaptureHistoryStore::thumbnail(const QString& path, int maxPixelSize)
{
    return ImageThumbnail::fromFile(path, maxPixelSize);
}
