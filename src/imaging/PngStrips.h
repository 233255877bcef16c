#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

enum class PngFilter;

// A large 8-bit picture's PNG made on several threads: the rows are filtered
// and deflated in strips side by side, each strip's compressed bytes carrying
// on the stream the one before left (its last 32 KiB as the dictionary, a sync
// flush between), so the result is one ordinary PNG whose size is within a
// fraction of a percent of a one-thread encoding's. rows is RGBA8888, RGB888 or
// Grayscale8 with the PNG colour type to match; icc, when not empty, is
// written as the iCCP chunk. Nothing when zlib fails.
std::optional<QByteArray> encodePngInStrips(const QImage& rows, int colorType, PngFilter filter, int level,
                                            const QByteArray& icc, int strips);
