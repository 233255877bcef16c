#pragma once

#include <QByteArrayView>
#include <QImage>

#include <optional>

// The commonest PNG, as screens and browsers write it: 8-bit RGB or RGBA, not
// interlaced, without transparency key, palette, gamma or ICC chunks. It is
// inflated in one call of libdeflate, several times faster than libpng over
// zlib, and comes out as Qt's own reader gives it: RGB32 or ARGB32, with its
// resolution, tEXt texts and sRGB colour space.
//
// Nothing for every other file, a broken one included (a bad CRC, a short or
// long image stream, a chunk out of place), and for one of more than maxPixels
// pixels: the caller then reads it the usual way, with that reader's checks
// and messages.
std::optional<QImage> decodeCommonPng(QByteArrayView data, qint64 maxPixels);
