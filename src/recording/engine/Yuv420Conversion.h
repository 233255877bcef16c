#pragma once

#include <QImage>

#include <cstdint>

// BT.709 video-range 4:2:0 planes from a full-range RGB32 (or ARGB32, alpha
// ignored) picture: luma per pixel, chroma from the mean of each 2 × 2 block;
// an odd last row or column is left out. Every recorded frame goes through
// this on the writer's thread, where swscale's general path took about three
// times as long.
void rgb32ToYuv420(const QImage& image, uint8_t* const planes[3], const int strides[3]);
