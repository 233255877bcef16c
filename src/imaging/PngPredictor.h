#pragma once

#include <QtGlobal>

#include <cstdlib>

// Paeth's predictor of a PNG byte from its left (a), upper (b) and upper-left (c) neighbours.
inline uchar paethPredictor(int a, int b, int c)
{
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return uchar(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}
