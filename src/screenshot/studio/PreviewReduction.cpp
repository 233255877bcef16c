/*
 * Works out how far a preview copy is shrunk and makes it. scale() picks the factor, reducedSize()
 * turns it into pixels or decides that no copy is needed, and makePreviewSourceImage() acts on
 * that answer.
 */
#include "screenshot/studio/PreviewReduction.h"

#include "imaging/Downscale.h"

#include <algorithm>
#include <cmath>

namespace PreviewReduction {

namespace {

constexpr double longImageRatio = 2.2;
constexpr double longSideLimit = 12000;
constexpr double areaLimit = 16'000'000;

} // namespace

double scale(QSize source, int maxPixelSize)
{
    const double w = source.width();
    const double h = source.height();
    if (w < 1 || h < 1)
        return 1;
    const double longer = std::max(w, h);
    const double shorter = std::min(w, h);
    // 3200 × 2000 has a ratio of 1.6, so a limit of 1600 gives 0.5.
    if (longer / shorter < longImageRatio)
        return longer <= maxPixelSize ? 1 : maxPixelSize / longer;
    double factor = std::min(std::min(maxPixelSize / shorter, 1.0), std::min(longSideLimit / longer, 1.0));
    // The root turns an area ratio into a side factor: 1600 × 12000 passes both side limits at
    // 1600 but has 19.2 million pixels, so the factor is about 0.913 and the copy 1461 × 10954.
    const double areaFactor = std::sqrt(areaLimit / (w * h));
    if (areaFactor < 1)
        factor = std::min(factor, areaFactor);
    return factor;
}

std::optional<QSize> reducedSize(QSize source, int maxPixelSize)
{
    const double factor = scale(source, maxPixelSize);
    if (factor >= 0.999)
        return std::nullopt;
    return QSize(std::max(2, int(std::lround(factor * source.width()))),
                 std::max(2, int(std::lround(factor * source.height()))));
}

} // namespace PreviewReduction

QImage makePreviewSourceImage(const QImage& source, int maxPixelSize)
{
    const auto size = PreviewReduction::reducedSize(source.size(), maxPixelSize);
    return size ? smoothlyScaled(source, *size) : source;
}

QImage initialPreviewSource(const QImage& source)
{
    return std::max(source.width(), source.height()) <= PreviewReduction::previewMaxPixelSize ? source : QImage();
}
