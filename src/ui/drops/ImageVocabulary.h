#pragma once

#include "framework/ContentType.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

// The small image vocabulary shared by drag reading, downloads and file naming.

// "png", "jpg", "jpeg", "webp", "gif", "heic", "heif", "tif", "tiff", "bmp", "avif".
const QSet<QString>& knownImageExtensions();
// MIME type → extension, ten rows ("image/jpeg" → "jpg" …).
const QHash<QString, QString>& imageExtensionByMIMEType();
// Type identifier → extension, nine rows ("public.jpeg" → "jpg" …).
const QHash<QString, QString>& imageExtensionByTypeIdentifier();
// Image, PDF, movie, audio: a dragged item of a type conforming to one of these is usable.
const QList<ContentType>& droppableContentTypes();
bool conformsToDroppableType(const ContentType& type);

// The part before ";", trimmed and lower-cased, looked up in the MIME table.
std::optional<QString> imageExtensionForMIMEType(const QString& mimeType);
// The identifier table (lower case), else the system type's preferred extension
// when it is a known image extension. Takes identifiers ("public.png") and MIME names.
std::optional<QString> imageExtensionForTypeIdentifier(const QString& identifier);

// A web address that names an image: a known extension, a known image host, or
// an image-format query parameter.
bool looksLikeImageURL(const QUrl& url);

// "base.ext" for a written image: forbidden and control characters replaced,
// the base cut at 80 code points, the whole name kept within 255 UTF-8 bytes.
QString safeImageFileName(const std::optional<QString>& suggestedName, const std::optional<QUrl>& sourceURL,
                          const QString& fileExtension);
