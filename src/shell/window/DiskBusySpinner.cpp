/*
 * Feeds the store's busy state to the base spinner: each change signal re-reads isBusy(), so the
 * spinner keeps no state of its own.
 */
#include "shell/window/DiskBusySpinner.h"

#include "tools/disk/store/FreeUpSpaceStore.h"

DiskBusySpinner::DiskBusySpinner(FreeUpSpaceStore& store, QWidget* parent) : SidebarBusySpinner(parent), store_(store)
{
    connect(&store_, &FreeUpSpaceStore::changed, this, [this] { setBusy(store_.isBusy()); });
    // Set directly, not through setBusy(): a new child already counts as hidden, so setBusy(false)
    // would return early and the spinner would appear along with its parent.
    setVisible(store_.isBusy());
}
