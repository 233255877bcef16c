#pragma once

// Per-row vector arithmetic of the frame matcher, written as plain loops that
// GCC vectorises at -O3 (the including sources are built with it). Grey levels
// are whole numbers and rows are at most a few hundred columns wide, so every
// partial sum is exact in float and the order of adding does not matter.
namespace RowArithmetic {

inline float sum(const float* values, int count)
{
    float lanes[8] = {};
    int i = 0;
    for (; i + 8 <= count; i += 8)
        for (int k = 0; k < 8; ++k)
            lanes[k] += values[i + k];
    float total = 0;
    for (float lane : lanes)
        total += lane;
    for (; i < count; ++i)
        total += values[i];
    return total;
}

inline float sumOfSquares(const float* values, int count)
{
    float lanes[8] = {};
    int i = 0;
    for (; i + 8 <= count; i += 8)
        for (int k = 0; k < 8; ++k)
            lanes[k] += values[i + k] * values[i + k];
    float total = 0;
    for (float lane : lanes)
        total += lane;
    for (; i < count; ++i)
        total += values[i] * values[i];
    return total;
}

// Sum of |current − previous|; the element-wise differences land in scratch.
inline float absoluteDifferenceSum(const float* previous, const float* current, float* scratch, int count)
{
    for (int i = 0; i < count; ++i)
        scratch[i] = current[i] - previous[i];
    for (int i = 0; i < count; ++i)
        scratch[i] = scratch[i] < 0 ? -scratch[i] : scratch[i];
    return sum(scratch, count);
}

} // namespace RowArithmetic
