/*
 * Narrows the palette's rows to a typed query and keeps the selected index within the rows shown.
 */
#include "shell/palette/CommandPaletteSearch.h"

#include "navigation/ToolSearch.h"

#include <algorithm>

QList<CommandPaletteItem> filteredPaletteItems(const QList<CommandPaletteItem>& items, const QString& query)
{
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty())
        return items;
    return searchToolManifests(items, needle);
}

// With 3 rows, 1 gives 2 and 2 stays 2; with no rows the upper limit is max(-1, 0), so 0 stays 0.
int paletteIndexAfterDown(int index, int count) { return std::min(index + 1, std::max(count - 1, 0)); }

int paletteIndexAfterUp(int index) { return std::max(index - 1, 0); }

// An index of 5 left over from a longer list becomes 1 when 2 rows remain. With no rows 0 comes
// back, which names no row, so callers must check the count.
int paletteHighlightedIndex(int index, int count) { return std::min(index, std::max(count - 1, 0)); }
