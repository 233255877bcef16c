#pragma once

#include <QColor>
#include <QFont>
#include <QHashFunctions>
#include <QImage>
#include <QString>

// Tinted symbol images of the drawn tray cards, one per name, size, weight and
// colour. GUI thread only.
namespace MenuBarSymbolCache {

// The cache holds at most this many images; the next new one empties it whole.
inline constexpr qsizetype capacity = 96;

struct Key {
    QString name;
    // The point size × 10, rounded half away from zero.
    int pointSizeTenths = 0;
    // 3 bold, 2 semibold, 1 medium, 0 any other weight.
    int weightTag = 0;
    // sRGB red << 24 | green << 16 | blue << 8 | alpha, each rounded from 0...1 × 255.
    quint32 rgba = 0;

    friend bool operator==(const Key&, const Key&) = default;
};
size_t qHash(const Key& key, size_t seed = 0);

Key makeKey(const QString& name, const QColor& color, double pointSize, QFont::Weight weight);

// The symbol at the point size in one colour: ceil(1.15 × size) points square.
// A name the icon table does not know gives a null image and caches nothing.
QImage image(const QString& name, const QColor& color, double pointSize, QFont::Weight weight);

qsizetype size();
void clear();

} // namespace MenuBarSymbolCache
