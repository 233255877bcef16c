/*
 * Maps enums to names and back by using the case's number as the array index, so a names array
 * must list its entries in declaration order.
 */
#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <optional>

// Raw string values of enums whose cases run 0, 1, 2 … in declaration order.
template <class Enum, std::size_t N>
QString enumName(const std::array<const char*, N>& names, Enum value)
{
    const auto index = std::size_t(value);
    // A negative value wraps to a huge index and also gives a null string.
    return index < N ? QString::fromLatin1(names[index]) : QString();
}

template <class Enum, std::size_t N>
std::optional<Enum> enumFromName(const std::array<const char*, N>& names, const QString& raw)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (raw == QLatin1String(names[i]))
            return Enum(i);
    }
    return std::nullopt;
}

template <class Enum, std::size_t N>
constexpr std::array<Enum, N> allEnumCases()
{
    std::array<Enum, N> cases{};
    for (std::size_t i = 0; i < N; ++i)
        cases[i] = Enum(i);
    return cases;
}
