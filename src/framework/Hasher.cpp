/*
 * Folds each value into one running state, so the result depends on the order of the calls.
 */
#include "framework/Hasher.h"

#include <QHashFunctions>

void Hasher::mix(size_t value)
{
    // The boost-style combine, as Qt's qHashMulti does it.
    state_ ^= value + 0x9e3779b9 + (state_ << 6) + (state_ >> 2);
}

void Hasher::combine(double value) { mix(::qHash(value == 0.0 ? 0.0 : value)); }

void Hasher::combine(qint64 value) { mix(::qHash(value)); }

void Hasher::combine(bool value) { mix(value ? 1u : 0u); }

void Hasher::combine(const QString& value) { mix(::qHash(value)); }

void hashRect(const QRectF& rect, Hasher& hasher)
{
    // A rectangle at x 10 with width -4 becomes x 6 with width 4, so both spellings of one area
    // hash alike.
    const QRectF r = rect.normalized();
    hasher.combine(r.x());
    hasher.combine(r.y());
    hasher.combine(r.width());
    hasher.combine(r.height());
}
