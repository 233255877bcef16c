#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// One remembered capture: the PNG file in the history folder and its size.
struct CaptureHistoryItem {
    QUuid id;
    // "<UPPER-CASE UUID>.png", always a bare name inside the history folder.
    QString filename;
    qint64 width = 0;
    qint64 height = 0;
    // When the PNG file had been written.
    QDateTime capturedAt;
    // English label of the capture kind ("Area", "Window", ...).
    QString sourceLabel;

    friend bool operator==(const CaptureHistoryItem&, const CaptureHistoryItem&) = default;

    // The upper-case UUID text and the file name made from it.
    static QString idText(const QUuid& id);
    static QString fileName(const QUuid& id);

    // {"id", "filename", "width", "height", "capturedAt" (seconds since
    // 2001-01-01 UTC), "sourceLabel"}.
    QJsonObject toJson() const;
    // Nothing when a key is missing or holds the wrong JSON type; further keys are ignored.
    static std::optional<CaptureHistoryItem> fromJson(const QJsonObject& object);
    // True when filename is this item's own "<ID>.png", so its file can only be
    // the one in the history folder.
    bool hasOwnFileName() const;
};

// The index: a JSON array of items; nothing when any element is bad.
std::optional<QList<CaptureHistoryItem>> decodeCaptureHistoryIndex(const QByteArray& data);
QByteArray encodeCaptureHistoryIndex(const QList<CaptureHistoryItem>& items);
