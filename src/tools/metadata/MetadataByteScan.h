#pragma once

#include "tools/metadata/MetadataCategory.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// What a walk over a file's raw chunks or segments found.
struct MetadataScan {
    MetadataCategorySet categories;
    int itemCount = 0;
    // Just past a JPEG's primary image (its EOI); none when the walk stopped before.
    std::optional<qint64> imageEnd;
};

// Prompts and parameters that image generators write (letter case ignored).
bool looksLikeAIGenerationText(const QString& text);
// Content-credential manifests and provenance markers (letter case ignored).
bool looksLikeContentCredentialsText(const QString& text);

// Nothing when the bytes are no PNG stream. Stops at IEND or at the first chunk
// that does not fit; what came before stands.
std::optional<MetadataScan> scanPNGChunksForMetadata(QByteArrayView data);
// Nothing when the bytes are no JPEG stream. Counts every segment the cleaner
// removes, across all scans, up to the primary image's EOI or the first segment
// that does not fit; what follows the image is the caller's to read.
std::optional<MetadataScan> scanJPEGSegmentsForMetadata(QByteArrayView data);
// Nothing when the bytes are no GIF stream. Counts the comment extensions (the
// image properties do not show them) up to the trailer or the first block that
// does not fit.
std::optional<MetadataScan> scanGIFBlocksForMetadata(QByteArrayView data);
