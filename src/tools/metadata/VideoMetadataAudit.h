#pragma once

#include "tools/metadata/MetadataAuditReport.h"

#include <QString>

// Which categories of container metadata the movie at path (QuickTime or
// MPEG-4 family) carries, and how many items: the entries libavformat reads
// from the container and from each stream, timed-metadata tracks, and what a
// walk over the box structure finds (XMP and content-credential boxes, filled
// user-data boxes). Never fails, never writes; an unreadable file only shrinks
// the answer. Any thread.
MetadataAuditReport auditVideoMetadata(const QString& path);

// The category of one metadata item, from its lower-cased common key (empty
// when it has none), identifier, key and value; the first rule that applies.
MetadataCategory classifyMovieMetadataItem(const QString& commonKey, const QString& identifier, const QString& key,
                                           const QString& value);
