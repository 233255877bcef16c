#pragma once

#include <QDateTime>

// The one calendar unit a relative date is told in: the largest one that is at
// least 1 between the two moments, counted whole and signed (negative = past).
struct RelativeDateOffset {
    enum class Unit { second, minute, hour, day, week, month, year };
    Unit unit = Unit::second;
    qint64 value = 0;
    bool operator==(const RelativeDateOffset&) const = default;
};

RelativeDateOffset relativeDateOffset(const QDateTime& date, const QDateTime& reference);
