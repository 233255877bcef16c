#pragma once

#include "tools/metadata/MetadataCategory.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <optional>

// The box structure of a QuickTime or MPEG-4 file (size, four-character type,
// payload), read header by header: media data is seeked over, never read.

// What the walk found: XMP and content-credential boxes, and whether a
// user-data or "meta" box holds more than an empty shell.
struct MovieBoxScan {
    MetadataCategorySet categories;
    bool hasUserData = false;
};

struct MovieBoxHeader {
    QByteArray type;
    qint64 start = 0;
    qint64 payloadStart = 0;
    qint64 end = 0;

    qint64 payloadLength() const { return end - payloadStart; }
};

// The box at cursor of a level that ends at end, or nothing when it does not fit
// there (the level ends). Sizes are checked against the bytes left, so a 64-bit
// size cannot wrap.
std::optional<MovieBoxHeader> readMovieBoxHeader(QFile& file, qint64 cursor, qint64 end);

// Walks the file to depth 3; a missing, unreadable or tiny file finds nothing.
MovieBoxScan scanMovieBoxes(const QString& path);

// The "udta" boxes of the movie and of its tracks, by their start offsets.
QList<qint64> movieUserDataBoxes(QFile& file);

// Turns those "udta" boxes into "free" boxes of the same size, in place: the
// MPEG-4 muxer always writes one holding an empty item list, and a clean movie
// carries no user data, not even an empty shell. Nothing moves. False when the
// file cannot be written.
bool blankUserDataBoxes(const QString& path);
