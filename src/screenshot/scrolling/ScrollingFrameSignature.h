#pragma once

#include <QImage>

#include <optional>
#include <vector>

// A frame squeezed horizontally to a few grey columns at full height: what the
// overlap search compares instead of the frames themselves.
struct ScrollingFrameSignature {
    int width = 0;                 // columns
    int height = 0;                // rows, the frame's full pixel height
    std::vector<float> rows;       // width × height grey levels 0…255, row-major, top row first
    std::vector<float> rowMeans;   // per row
    std::vector<float> rowStdDevs; // per row, population standard deviation

    const float* row(int index) const { return rows.data() + std::size_t(index) * std::size_t(width); }
};

// None for a frame under 24 × 24 pixels. Frames of 120 columns or more lose a
// thin left margin and a wider right one (where scroll bars sit) before the squeeze.
std::optional<ScrollingFrameSignature> makeSignature(const QImage& image, int width);
