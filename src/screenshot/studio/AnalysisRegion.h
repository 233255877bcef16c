#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

// Which part of which source a scan covered, and the cut it works on.
// Rectangles are normalised to the whole source, top-left origin.

// "<UUID>|full" without a crop wider and taller than 0.01, else
// "<UUID>|x,y,w,h" in thousandths (halves rounded away from zero).
QString analysisCropKey(const QUuid& imageID, const std::optional<QRectF>& cropRect);

struct AnalysisRegion {
    QImage image;
    QRectF rect; // where the image lies in the source
};

// The crop cut out of the source, widened to whole pixels; the whole source and
// the unit square when there is no usable crop or the cut is under 4 × 4 pixels.
AnalysisRegion cropForAnalysis(const QImage& source, const std::optional<QRectF>& cropRect);

// A rectangle found in the region's image, in the whole source.
QRectF mapFromAnalysisRegion(const QRectF& found, const QRectF& region);
