#include "screenshot/capture/CaptureHistoryStore.h"

#include "platform/SettingsStore.h"

#include <QStandardPaths>
#include <QtConcurrent>

CaptureHistoryStore::CaptureHistoryStore(QString directory, SettingsStore& defaults, QString storageKey, int maxItems,
                                         QObject* parent)
    : QObject(parent), directory_(directory.isEmpty() ? defaultDirectory() : std::move(directory)), defaults_(defaults),
      storageKey_(std::move(storageKey)), maxItems_(std::max(maxItems, 1))
{
}

CaptureHistoryStore::~CaptureHistoryStore() = default;

CaptureHistoryStore& CaptureHistoryStore::shared()
{
    static auto* store = new CaptureHistoryStore({}, SettingsStore::shared(), defaultStorageKey, defaultMaxItems);
    return *store;
}

QString CaptureHistoryStore::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Brimora/CaptureHistory");
}

QString CaptureHistoryStore::filePath(const CaptureHistoryItem& item) const
{
    return directory_ + QLatin1Char('/') + item.filename;
}

QFuture<void> CaptureHistoryStore::add(const QImage&, const QString&) { return QtFuture::makeReadyFuture(); }

QFuture<void> CaptureHistoryStore::add(const QByteArray&, qint64, qint64, const QString&)
{
    return QtFuture::makeReadyFuture();
}

void CaptureHistoryStore::remove(const QUuid&) {}
void CaptureHistoryStore::clearAll() {}
QImage CaptureHistoryStore::thumbnail(const QString&, int) { return {}; }
void CaptureHistoryStore::load() {}
void CaptureHistoryStore::insert(const CaptureHistoryItem&) {}
void CaptureHistoryStore::save() {}
