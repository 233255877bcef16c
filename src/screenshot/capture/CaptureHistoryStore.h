#pragma once

#include "imaging/ImageThumbnail.h"

#include "screenshot/capture/CaptureHistoryItem.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class SettingsStore;

// The most recent captures as PNG files in a private cache folder, with a
// small JSON index in the settings. Holds no image in memory.
class CaptureHistoryStore : public QObject {
    Q_OBJECT
public:
    static inline const QString defaultStorageKey = QStringLiteral("brimora.capture.history.v1");
    static constexpr int defaultMaxItems = 25;

    // An empty directory means the default folder; a capacity below 1 counts as 1.
    CaptureHistoryStore(QString directory, SettingsStore& defaults, QString storageKey, int maxItems,
                        QObject* parent = nullptr);
    ~CaptureHistoryStore() override;
    static CaptureHistoryStore& shared();
    // $XDG_CACHE_HOME/Brimora/CaptureHistory; not created until the first write.
    static QString defaultDirectory();

    // Newest first.
    const QList<CaptureHistoryItem>& items() const { return items_; }
    QString directory() const { return directory_; }
    QString storageKey() const { return storageKey_; }
    int maxItems() const { return maxItems_; }
    // The file of an item: the folder plus its file name.
    QString filePath(const CaptureHistoryItem& item) const;

    // A capture's place in the list, taken when it is delivered (GUI thread):
    // later deliveries list first, whichever file is written first.
    quint64 reserveDelivery() { return ++deliveries_; }
    // Both return at once; the future finishes once the item is in the list, or
    // once the write failed (nothing added, nothing reported). Without a
    // reserved delivery the item takes its place now.
    QFuture<void> add(const QImage& image, const QString& source, quint64 delivery = 0);
    QFuture<void> add(const QByteArray& pngData, qint64 width, qint64 height, const QString& source,
                      quint64 delivery = 0);
    void remove(const QUuid& id);
    void clearAll();

    // A reduced decode of a history file, at most max(maxPixelSize, 32) on its
    // longer side; null when the file cannot be read. Any thread.
    static QImage thumbnail(const QString& path, int maxPixelSize);
    // Largest side and pixel count a history file may have before it is decoded.
    static constexpr int maxDecodedSide = ImageThumbnail::maxDecodedSide;
    static constexpr qint64 maxDecodedPixels = ImageThumbnail::maxDecodedPixels;

Q_SIGNALS:
    void itemsChanged();

private:
    void load();
    void insert(const CaptureHistoryItem& item, quint64 delivery);
    void forget(const CaptureHistoryItem& item);
    void save();
    // Deletes the item's file; only ever a file of the item's own name in the folder.
    void deleteFile(const CaptureHistoryItem& item) const;
    // Runs the file work off the GUI thread and inserts its item back on it.
    QFuture<void> addInBackground(std::function<bool(const QString& path)> write, qint64 width, qint64 height,
                                  const QString& source, quint64 delivery);

    QString directory_;
    SettingsStore& defaults_;
    QString storageKey_;
    int maxItems_;
    QList<CaptureHistoryItem> items_;
    quint64 deliveries_ = 0;
    // Delivery numbers of this run's items; items read from the index have none (0).
    QHash<QUuid, quint64> deliveryOf_;
};
