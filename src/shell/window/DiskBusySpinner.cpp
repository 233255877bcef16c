#include "shell/window/DiskBusySpinner.h"

#include "tools/disk/store/FreeUpSpaceStore.h"

DiskBusySpinner::DiskBusySpinner(FreeUpSpaceStore& store, QWidget* parent) : MiniSpinner(parent), store_(store)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&store_, &FreeUpSpaceStore::changed, this, &DiskBusySpinner::refresh);
    isBusy_ = store_.isBusy();
    setVisible(isBusy_);
}

void DiskBusySpinner::refresh()
{
    if (store_.isBusy() == isBusy_)
        return;
    isBusy_ = store_.isBusy();
    setVisible(isBusy_);
    Q_EMIT busyChanged(isBusy_);
}
