/*
 * Compares and hashes whole documents by combining the style, the annotations in their drawing
 * order and the optional crop.
 */
#include "screenshot/model/ScreenshotDocument.h"

#include "framework/Hasher.h"

bool operator==(const ScreenshotDocument& a, const ScreenshotDocument& b)
{
    const auto sameRect = [](const QRectF& x, const QRectF& y) {
        return x.x() == y.x() && x.y() == y.y() && x.width() == y.width() && x.height() == y.height();
    };
    if (a.cropRect.has_value() != b.cropRect.has_value())
        return false;
    // Normalising first makes a rectangle with a negative width or height equal to the same area
    // given with positive ones.
    if (a.cropRect && !sameRect(a.cropRect->normalized(), b.cropRect->normalized()))
        return false;
    return a.style == b.style && a.annotations == b.annotations;
}

void hashInto(Hasher& hasher, const ScreenshotDocument& document)
{
    hashInto(hasher, document.style);
    hasher.combine(qint64(document.annotations.size()));
    for (const ScreenshotAnnotation& annotation : document.annotations)
        hashInto(hasher, annotation);
    // The 0 or 1 records whether a crop follows.
    if (!document.cropRect) {
        hasher.combine(qint64(0));
        return;
    }
    hasher.combine(qint64(1));
    hashRect(*document.cropRect, hasher);
}

size_t qHash(const ScreenshotDocument& document, size_t seed)
{
    return hashWithSeed(document, seed);
}
