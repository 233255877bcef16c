#pragma once

#include <QRgb>

// top where mask is 255, under where it is 0, linear between; premultiplied
// pixels stay premultiplied.
inline QRgb mixedPixel(QRgb top, QRgb under, int mask)
{
    const auto mix = [mask](int a, int b) { return (a * mask + b * (255 - mask) + 127) / 255; };
    return qRgba(mix(qRed(top), qRed(under)), mix(qGreen(top), qGreen(under)), mix(qBlue(top), qBlue(under)),
                 mix(qAlpha(top), qAlpha(under)));
}
