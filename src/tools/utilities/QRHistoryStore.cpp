/*
 * Keeps the QR history, newest entry first, and stores it as one JSON array under a single
 * settings key. The constructor loads the stored list; add, remove and clear each change the list
 * in memory, save it whole and only then emit itemsChanged. The names from toString and the JSON
 * keys are the stored format, so changing one makes existing data unreadable.
 */
#include "tools/utilities/QRHistoryStore.h"

#include "framework/RecordCoding.h"
#include "platform/SettingsStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QString toString(QRHistorySource source)
{
    switch (source) {
    case QRHistorySource::generated: return QStringLiteral("generated");
    case QRHistorySource::scannedScreen: return QStringLiteral("scannedScreen");
    case QRHistorySource::scannedClipboard: return QStringLiteral("scannedClipboard");
    }
    return {};
}

std::optional<QRHistorySource> qrHistorySourceFromString(const QString& text)
{
    // Compares with the names toString gives, so both directions agree. A new source must be added
    // to this list too, or entries stored with it fail to decode.
    for (QRHistorySource source :
         {QRHistorySource::generated, QRHistorySource::scannedScreen, QRHistorySource::scannedClipboard})
        if (toString(source) == text)
            return source;
    return std::nullopt;
}

std::optional<QUrl> QRHistoryItem::openableURL() const
{
    const QUrl url(payload, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    // A strict parse can accept an address with a scheme but no host, such as one with three
    // slashes after the colon; that is turned away here.
    if (url.host().isEmpty())
        return std::nullopt;
    return url;
}

QRHistoryStore::QRHistoryStore(SettingsStore& defaults, QObject* parent) : QObject(parent), defaults_(defaults)
{
    const QByteArray stored = defaults_.dataValue(storageKey);
    if (stored.isEmpty())
        return;
    // Unreadable data stays stored, untouched, until the next change replaces it.
    if (auto decoded = decode(stored))
        items_ = decoded->mid(0, maximumItems);
}

void QRHistoryStore::add(const QString& payload, QRHistorySource source, const QDateTime& date)
{
    const QString trimmed = payload.trimmed();
    if (trimmed.isEmpty())
        return;
    // The equal entry goes first, so adding a known text again moves it to the front with a new
    // id, source and date.
    items_.removeIf([&](const QRHistoryItem& item) { return item.payload == trimmed; });
    items_.prepend({QUuid::createUuid(), trimmed, source, date});
    // Cuts from the end, where the oldest entries are.
    if (items_.size() > maximumItems)
        items_.resize(maximumItems);
    save();
    Q_EMIT itemsChanged();
}

void QRHistoryStore::remove(const QRHistoryItem& item)
{
    // Matched by id, so a row's copy of the item is enough. An id that is already gone leaves the
    // list as it was.
    items_.removeIf([&](const QRHistoryItem& entry) { return entry.id == item.id; });
    save();
    Q_EMIT itemsChanged();
}

void QRHistoryStore::clear()
{
    items_.clear();
    save();
    Q_EMIT itemsChanged();
}

void QRHistoryStore::save()
{
    // An empty list removes the key instead of storing an empty array.
    if (items_.isEmpty())
        defaults_.remove(storageKey);
    else
        defaults_.setData(storageKey, encode(items_));
}

QByteArray QRHistoryStore::encode(const QList<QRHistoryItem>& items)
{
    QJsonArray array;
    for (const QRHistoryItem& item : items)
        array.append(QJsonObject{{QStringLiteral("id"), item.id.toString(QUuid::WithoutBraces).toUpper()},
                                 {QStringLiteral("payload"), item.payload},
                                 {QStringLiteral("source"), toString(item.source)},
                                 {QStringLiteral("createdAt"), RecordCoding::referenceSeconds(item.createdAt)}});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<QRHistoryItem>> QRHistoryStore::decode(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<QRHistoryItem> items;
    for (const QJsonValue& value : document.array()) {
        const QJsonObject object = value.toObject();
        const QJsonValue id = object.value(QStringLiteral("id"));
        const QJsonValue payload = object.value(QStringLiteral("payload"));
        const QJsonValue createdAt = object.value(QStringLiteral("createdAt"));
        const auto source = qrHistorySourceFromString(object.value(QStringLiteral("source")).toString());
        const QUuid uuid = QUuid::fromString(id.toString());
        // One bad record rejects the whole array, not just itself. A value that is no object gave
        // an empty one above, so the lookups ran without failing and it is refused here.
        if (!value.isObject() || !payload.isString() || !createdAt.isDouble() || !source || uuid.isNull())
            return std::nullopt;
        items.append({uuid, payload.toString(), *source, RecordCoding::fromReferenceSeconds(createdAt.toDouble())});
    }
    return items;
}
