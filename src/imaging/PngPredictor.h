#pragma once

#include <QtGlobal>

#include <cstdlib>

// Paeth's predictor of a PNG byte from its left (a), upper (b) and upper-left (c) neighbours.
inline uchar paethPredictor(int a, int b, int c)
{
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return uchar(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// What a PNG row filter (0 None … 4 Paeth) predicts a byte to be from the same
// neighbours; 0 for None and for an unknown filter.
inline int pngPredicted(int filter, int a, int b, int c)
{
    switch (filter) {
    case 1: return a;
    case 2: return b;
    case 3: return (a + b) >> 1;
    case 4: return paethPredictor(a, b, c);
    default: return 0;
    }
}
