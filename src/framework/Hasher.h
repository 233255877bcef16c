#pragma once

#include <QRectF>
#include <QString>

#include <cstddef>

// Feeds values one by one into a running hash, in the order given, so records
// hash their fields in declaration order. −0 and 0 hash alike, as they compare equal.
class Hasher {
public:
    explicit Hasher(size_t seed = 0) : state_(seed) {}
    void combine(double value);
    void combine(qint64 value);
    void combine(bool value);
    void combine(const QString& value);
    size_t finalize() const { return state_; }

private:
    void mix(size_t value);
    size_t state_;
};

// qHash for a record with a hashInto(Hasher&, const T&) overload.
template <class T>
size_t hashWithSeed(const T& value, size_t seed)
{
    Hasher hasher(seed);
    hashInto(hasher, value);
    return hasher.finalize();
}

// Standardises the rectangle (non-negative width and height) and feeds its x, y,
// width and height.
void hashRect(const QRectF& rect, Hasher& hasher);
