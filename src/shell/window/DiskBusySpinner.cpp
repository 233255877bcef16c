#include "shell/window/DiskBusySpinner.h"

#include "tools/disk/store/FreeUpSpaceStore.h"

DiskBusySpinner::DiskBusySpinner(FreeUpSpaceStore& store, QWidget* parent) : MiniSpinner(parent), store_(store)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&store_, &FreeUpSpaceStore::changed, this, &DiskBusySpinner::refresh);
    setVisible(store_.isBusy());
}

void DiskBusySpinner::refresh()
{
    const bool busy = store_.isBusy();
    if (busy == !isHidden())
        return;
    setVisible(busy);
    Q_EMIT busyChanged(busy);
}
