#pragma once

#include "shell/palette/CommandPaletteItem.h"

#include <QList>
#include <QString>

// The rows shown for what the user typed: the query trimmed at both ends and
// lower-cased; an empty query keeps every row.
QList<CommandPaletteItem> filteredPaletteItems(const QList<CommandPaletteItem>& items, const QString& query);

// Selection moves clamp at both ends; no wrap-around.
int paletteIndexAfterDown(int index, int count);
int paletteIndexAfterUp(int index);
// The row drawn as highlighted (and run by Return) for a selected index.
int paletteHighlightedIndex(int index, int count);
