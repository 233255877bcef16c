/*
 * Keeps one record per file category in memory and mirrors the whole map as a single JSON object
 * under one settings key. The constructor decodes that object once, if the key exists. After that
 * remember() replaces an entry and writes the full map back, while preset() answers from memory
 * and never reads the settings.
 */
#include "tools/dropshelf/QuickDropRepeatMemory.h"

#include "platform/SettingsStore.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QHash<QString, QuickDropPresetRecord> decode(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    QHash<QString, QuickDropPresetRecord> cache;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isObject())
            return {};
        std::optional<QuickDropPresetRecord> record = QuickDropPresetRecord::fromJson(it.value().toObject());
        if (!record)
            return {};
        cache.insert(it.key(), std::move(*record));
    }
    return cache;
}

} // namespace

QuickDropRepeatMemory::QuickDropRepeatMemory(SettingsStore& defaults, QString storageKey)
    : defaults_(defaults)
    , storageKey_(std::move(storageKey))
{
    if (defaults_.contains(storageKey_))
        cache_ = decode(defaults_.dataValue(storageKey_));
}

void QuickDropRepeatMemory::remember(const QuickDropPresetRecord& record)
{
    // insert() overwrites an equal key, so a category never holds two records; preset() looks up
    // by the same toString() text.
    cache_.insert(toString(record.category), record);
    save();
}

void QuickDropRepeatMemory::save()
{
    QJsonObject object;
    for (auto it = cache_.cbegin(); it != cache_.cend(); ++it)
        object.insert(it.key(), it.value().toJson());
    defaults_.setData(storageKey_, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<QuickDropPresetRecord> QuickDropRepeatMemory::preset(QuickDropFileCategory category, int fileCount) const
{
    const auto it = cache_.constFind(toString(category));
    if (it == cache_.constEnd())
        return std::nullopt;
    // A merge remembered from three files is withheld from a drag of one, but its record stays in
    // the cache for a later, larger drag.
    if (it->kind == QuickDropPresetKind::pdfMerge && fileCount <= 1)
        return std::nullopt;
    return *it;
}
