/*
 * Cuts out the part of an image that a scan looks at and maps what it finds back to the whole
 * image. cropForAnalysis() returns the cut with the rectangle it really covers, and that rectangle
 * is the region to give mapFromAnalysisRegion(); the requested crop would be off by the rounding
 * to whole pixels. analysisCropKey() shares usable() with the cut, so a crop too small to use is
 * keyed as the full image.
 */
#include "screenshot/studio/AnalysisRegion.h"

#include <cmath>

namespace {

constexpr double smallestUsableSide = 0.01;
constexpr int smallestCutPixels = 4;

bool usable(const std::optional<QRectF>& crop)
{
    return crop && crop->width() > smallestUsableSide && crop->height() > smallestUsableSide;
}

} // namespace

QString analysisCropKey(const QUuid& imageID, const std::optional<QRectF>& cropRect)
{
    const QString id = imageID.toString(QUuid::WithoutBraces).toUpper();
    if (!usable(cropRect))
        return id + QStringLiteral("|full");
    // std::lround rounds halves away from zero.
    const auto thousandths = [](double value) { return QString::number(std::lround(value * 1000)); };
    // 0.1234 becomes 123, so crops that round to the same thousandths share a key.
    return id + QLatin1Char('|') + thousandths(cropRect->x()) + QLatin1Char(',') + thousandths(cropRect->y())
           + QLatin1Char(',') + thousandths(cropRect->width()) + QLatin1Char(',') + thousandths(cropRect->height());
}

AnalysisRegion cropForAnalysis(const QImage& source, const std::optional<QRectF>& cropRect)
{
    const AnalysisRegion whole{source, QRectF(0, 0, 1, 1)};
    if (!usable(cropRect) || source.isNull())
        return whole;
    const double w = source.width();
    const double h = source.height();
    const QRectF pixels(std::max(cropRect->x() * w, 0.0), std::max(cropRect->y() * h, 0.0),
                        std::min(cropRect->width() * w, w), std::min(cropRect->height() * h, h));
    // Outward to whole pixels.
    const int left = int(std::floor(pixels.left()));
    const int top = int(std::floor(pixels.top()));
    // A crop reaching past the edge is cut at the edge, so the region reported
    // is the one the cut image shows.
    const QRect integral = QRect(left, top, int(std::ceil(pixels.right())) - left, int(std::ceil(pixels.bottom())) - top)
                               .intersected(source.rect());
    if (integral.width() < smallestCutPixels || integral.height() < smallestCutPixels)
        return whole;
    const QImage cut = source.copy(integral);
    if (cut.isNull())
        return whole;
    // Taken from the cut pixels, not from cropRect: on a width of 1000, x 0.1234 and width 0.2 cut
    // columns 123 to 323, reported as 0.123 and 0.201.
    return {cut, QRectF(integral.x() / w, integral.y() / h, integral.width() / w, integral.height() / h)};
}

QRectF mapFromAnalysisRegion(const QRectF& found, const QRectF& region)
{
    // Scaled by the region, then moved by its corner: x 0.5 in a region at 0.25 with width 0.5
    // lands at 0.25 + 0.5 × 0.5 = 0.5.
    return QRectF(region.x() + found.x() * region.width(), region.y() + found.y() * region.height(),
                  found.width() * region.width(), found.height() * region.height());
}
