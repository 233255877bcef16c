/*
 * Clears the running-apps and battery model caches together, either directly or through a purge
 * handler that first checks the level.
 */
#include "menubar/MenuBarRenderCache.h"

#include "menubar/MenuBarBatteryRenderModel.h"
#include "menubar/MenuBarRunningAppsRenderModel.h"
#include "services/purge/MemoryPurgeCenter.h"

void purgeMenuBarRenderCaches(const PurgeLevel& level)
{
    if (level.isAggressive())
        emptyMenuBarRenderCaches();
}

void emptyMenuBarRenderCaches()
{
    // Pointers and references that find or insert gave out do not survive this.
    runningAppsRenderCache().clear();
    batteryRenderCache().clear();
}

void registerMenuBarRenderCachePurge(MemoryPurgeCenter& center)
{
    center.setHandler(QStringLiteral("menuBarRenderCache"), &purgeMenuBarRenderCaches);
}
