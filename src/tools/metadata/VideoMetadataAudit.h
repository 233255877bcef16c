#pragma once

#include "tools/metadata/MetadataAuditReport.h"

#include <QString>

struct AVFormatContext;

// Which categories of container metadata the movie at path carries, and how
// many items: the entries libavformat reads from the container and from each
// stream, timed-metadata tracks, and what a walk over the box structure finds
// (XMP and content-credential boxes, filled user-data boxes). Only the QuickTime
// and MPEG-4 family is read whole; other containers (Matroska, AVI …) give a
// partial reach, a file no movie reader takes none. Never fails, never writes.
// Any thread.
MetadataAuditReport auditVideoMetadata(const QString& path);

// The movie was opened as QuickTime or MPEG-4 (or one of that family).
bool isQuickTimeFamily(const AVFormatContext* movie);

// The category of one metadata item, from its lower-cased common key (empty
// when it has none), identifier, key and value; the first rule that applies.
MetadataCategory classifyMovieMetadataItem(const QString& commonKey, const QString& identifier, const QString& key,
                                           const QString& value);
