#include "imaging/OrientedImage.h"

std::expected<QImage, ImageLoadError> makeOrientedCGImage(const QByteArray& source, std::optional<int> maxPixelSize,
                                                          const ImageLoadLimits& limits)
{
    ImageLoadLimits bounded = limits;
    if (maxPixelSize)
        bounded.maxLongestSide = std::max(1, *maxPixelSize);
    return decodeBoundedImage(source, bounded);
}
