#pragma once

#include <QRectF>
#include <QtGlobal>

// A dragged rectangle: the display it lies on (DisplayIdentity's number) and
// the rectangle in that display's logical pixels, origin at its top-left corner.
struct AreaSelectionResult {
    quint32 displayID = 0;
    QRectF sourceRect;

    friend bool operator==(const AreaSelectionResult&, const AreaSelectionResult&) = default;
};
