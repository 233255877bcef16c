#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// One kind of embedded metadata. The declaration order is the order categories
// appear in everywhere: reports, notes and batch summaries.
enum class MetadataCategory {
    exif,
    gps,
    iptc,
    xmp,
    aiPrompt,
    c2pa,
    comments,
    deviceAndSoftware,
    creationDate,
    authorAndTitle,
    containerTags,
};

using MetadataCategorySet = QSet<MetadataCategory>;

inline size_t qHash(MetadataCategory category, size_t seed = 0)
{
    return ::qHash(int(category), seed);
}

// Every category, in declaration order.
const QList<MetadataCategory>& allMetadataCategories();
// The raw value: the case name ("exif", "aiPrompt" …).
QString toString(MetadataCategory category);
std::optional<MetadataCategory> metadataCategoryFromString(const QString& rawValue);
// The English title; a view looks it up before showing it.
QString title(MetadataCategory category);
// The set in declaration order.
QList<MetadataCategory> orderedCategories(const MetadataCategorySet& categories);
