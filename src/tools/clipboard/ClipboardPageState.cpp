/*
 * Each setter stores its value before emitting the matching signal, and emits even when the value
 * stays the same.
 */
#include "tools/clipboard/ClipboardPageState.h"

void ClipboardPageState::setSearchQuery(const QString& query)
{
    searchQuery_ = query;
    Q_EMIT searchQueryChanged();
}

void ClipboardPageState::setActiveFilter(ClipboardFilter filter)
{
    activeFilter_ = filter;
    Q_EMIT activeFilterChanged();
}

void ClipboardPageState::setShowSettings(bool show)
{
    showSettings_ = show;
    Q_EMIT showSettingsChanged();
}
