#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// "Brimora-Drops" in the private temporary folder: one subfolder per dropped
// item that arrived without a file of its own.

// The staging root, made private (0700) and checked not to be a link; nothing when it cannot be.
std::optional<QString> dropStagingRoot();
// A new folder named with 8 upper-case hexadecimal digits of a new UUID, inside
// `base` or the staging root. Nothing when it cannot be made.
std::optional<QString> makeDropStagingFolder(const std::optional<QString>& base = std::nullopt);

// Writes the bytes under a safe name into a new staging folder; the file's URL.
std::optional<QUrl> writeDroppedImageData(const QByteArray& data, const QString& fileExtension,
                                          const std::optional<QString>& suggestedName);
// Decodes image bytes (TIFF, or any image Qt reads) and writes them as a PNG file.
std::optional<QUrl> writeDroppedTIFFAsPNG(const QByteArray& data, const std::optional<QString>& suggestedName);

// Deletes the folder's direct entries (hidden ones left alone) unless a kept
// path equals or lies inside the entry, or the entry is younger than
// `minimumAgeSeconds` measured from `now`. Links are removed, never followed.
void pruneDropStagingFolder(const QList<QUrl>& keeping, const QDateTime& now,
                            const std::optional<QString>& folder = std::nullopt, double minimumAgeSeconds = 0);
