#pragma once

#include <QHash>
#include <QList>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <optional>

// Per window, the frame from before the first placement and the frame last
// applied, for the restore action. Bounded: the least recently recorded key
// goes first. Main thread only.
template <typename Key>
class RestoreMemory {
public:
    explicit RestoreMemory(int maxEntries) : maxEntries_(maxEntries) {}

    void remember(const Key& key, const QRectF& original, const QRectF& applied)
    {
        if (auto it = entries_.find(key); it != entries_.end())
            it->applied = applied;
        else
            entries_.insert(key, {original, applied});
        order_.removeOne(key);
        order_.append(key);
        while (order_.size() > maxEntries_)
            entries_.remove(order_.takeFirst());
    }

    // The original frame while the window is still within tolerance of where
    // it was put; the memory of the window is consumed either way.
    std::optional<QRectF> takeOriginal(const Key& key, const QRectF& current, double tolerance)
    {
        const auto it = entries_.find(key);
        if (it == entries_.end())
            return std::nullopt;
        const Entry entry = *it;
        entries_.erase(it);
        order_.removeOne(key);
        const QRectF& a = entry.applied;
        const double drift = std::max({std::abs(current.x() - a.x()), std::abs(current.y() - a.y()),
                                       std::abs(current.width() - a.width()), std::abs(current.height() - a.height())});
        if (drift > tolerance)
            return std::nullopt;
        return entry.original;
    }

    qsizetype size() const { return entries_.size(); }

private:
    struct Entry {
        QRectF original;
        QRectF applied;
    };
    QHash<Key, Entry> entries_;
    QList<Key> order_;
    int maxEntries_;
};
