#pragma once

#include "services/purge/PurgeLevel.h"

#include <QHash>
#include <QList>

class MemoryPurgeCenter;

// Finished card models by the key they were built from: at most 16, the
// oldest insertion leaves first, and a hit reorders nothing. GUI thread only.
template <typename Key, typename Model>
class MenuBarRenderCache {
public:
    static constexpr qsizetype capacity = 16;

    const Model* find(const Key& key) const
    {
        const auto found = models_.constFind(key);
        return found == models_.constEnd() ? nullptr : &found.value();
    }

    const Model& insert(const Key& key, Model model)
    {
        if (order_.size() >= capacity)
            models_.remove(order_.takeFirst());
        order_.append(key);
        return models_.insert(key, std::move(model)).value();
    }

    void clear()
    {
        models_.clear();
        order_.clear();
    }

    qsizetype size() const { return models_.size(); }

private:
    QHash<Key, Model> models_;
    QList<Key> order_;
};

// Empties both card caches at the aggressive level; the soft level keeps them.
void purgeMenuBarRenderCaches(const PurgeLevel& level);
// Empties both card caches, as the panel does once it is hidden.
void emptyMenuBarRenderCaches();
// Stores purgeMenuBarRenderCaches as the handler "menuBarRenderCache".
void registerMenuBarRenderCachePurge(MemoryPurgeCenter& center);
