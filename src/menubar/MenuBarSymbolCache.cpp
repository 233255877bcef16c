/*
 * Draws tinted symbols through StudioIcons and keeps the results in one process-wide hash. image()
 * builds a key from the request, returns the stored image on a hit, and otherwise draws, stores
 * and returns a new one. The hash has no lock.
 */
#include "menubar/MenuBarSymbolCache.h"

#include "ui/icons/StudioIcons.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace MenuBarSymbolCache {

namespace {

QHash<Key, QImage>& images()
{
    static QHash<Key, QImage> cache;
    return cache;
}

// The clamp keeps a channel within 0 to 255, so the shifted bytes in makeKey() cannot run into
// each other. 0.5 becomes 127.5 and rounds to 128.
quint32 component(float value) { return quint32(std::lround(std::clamp(double(value), 0.0, 1.0) * 255)); }

// Symbols are drawn at twice their size, so they stay sharp on scaled screens.
constexpr int pixelRatio = 2;

} // namespace

size_t qHash(const Key& key, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, key.name);
    seed = combine(seed, key.pointSizeTenths);
    seed = combine(seed, key.weightTag);
    return combine(seed, key.rgba);
}

Key makeKey(const QString& name, const QColor& color, double pointSize, QFont::Weight weight)
{
    const QColor srgb = color.isValid() ? color.toRgb() : color;
    const int tag = weight == QFont::Bold ? 3 : weight == QFont::DemiBold ? 2 : weight == QFont::Medium ? 1 : 0;
    return {name, int(std::lround(pointSize * 10)), tag,
            component(srgb.redF()) << 24 | component(srgb.greenF()) << 16 | component(srgb.blueF()) << 8
                | component(srgb.alphaF())};
}

QImage image(const QString& name, const QColor& color, double pointSize, QFont::Weight weight)
{
    const Key key = makeKey(name, color, pointSize, weight);
    QHash<Key, QImage>& cache = images();
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    // 13 points give 14.95, so 15 points a side, drawn as 30 pixels; the pixel ratio set below
    // makes them paint as 15 points again.
    const int side = int(std::ceil(pointSize * 1.15));
    QImage drawn = StudioIcons::image(name, side * pixelRatio, color);
    if (drawn.isNull())
        return {};
    drawn.setDevicePixelRatio(pixelRatio);
    if (cache.size() >= capacity)
        cache.clear();
    // The size check comes after the null check, so an unknown name never empties the cache.
    cache.insert(key, drawn);
    return drawn;
}

qsizetype size() { return images().size(); }

void clear() { images().clear(); }

} // namespace MenuBarSymbolCache
