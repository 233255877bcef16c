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
};
