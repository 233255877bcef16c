#pragma once

#include "ui/drops/BrowserImageSource.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class QMimeData;

// What a drag offers, read the same way while it hovers and when it lands.

struct DroppedFileURLs {
    QList<QUrl> fileURLs;
    bool hasMediaContent = false;
    std::optional<QString> suggestedName;
};

// Existing local files first; otherwise whether a promised file (the X
// direct-save protocol), image data or a web image can be made into a file,
// and the name the drag suggests for it. Never fails.
DroppedFileURLs readDroppedFileURLs(const QMimeData& mime);

// Everything a drop without files brings, copied out of the drag before it ends.
struct DropPayload {
    // The name of a file the source writes itself where it is asked to.
    std::optional<QString> promisedName;
    std::optional<QByteArray> inlineImage;
    QString inlineImageExtension;
    std::optional<QString> suggestedName;
    std::optional<BrowserImageSource> webImage;
    // Image data that is written as PNG: TIFF, or any other image the drag holds.
    std::optional<QByteArray> tiffData;

    bool isEmpty() const { return !promisedName && !inlineImage && !webImage && !tiffData; }
};
DropPayload gatherDropPayload(const QMimeData& mime, const std::optional<QString>& nameFromReading);

// Drag text as browsers send it: UTF-8, or UTF-16 with or without a byte-order mark.
QString decodeDragText(const QByteArray& data);
// The page title a drag gives its link or image (second line of text/x-moz-url).
std::optional<QString> dragURLName(const QMimeData& mime);
// The address a drag carries that is not a local file.
std::optional<QString> dragURLString(const QMimeData& mime);
std::optional<QString> dragHTML(const QMimeData& mime);
