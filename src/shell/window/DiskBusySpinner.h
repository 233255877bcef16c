#pragma once

#include "ui/pages/MiniSpinner.h"

class FreeUpSpaceStore;

// The Free Up Space row's spinner: shown while the tool's store scans, explores
// or cleans, hidden otherwise (a folder drill alone does not count).
class DiskBusySpinner : public MiniSpinner {
    Q_OBJECT
public:
    explicit DiskBusySpinner(FreeUpSpaceStore& store, QWidget* parent = nullptr);

Q_SIGNALS:
    void busyChanged(bool busy);

private:
    void refresh();

    FreeUpSpaceStore& store_;
};
