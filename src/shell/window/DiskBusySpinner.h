#pragma once

#include "shell/window/SidebarBusySpinner.h"

class FreeUpSpaceStore;

// The Free Up Space row's spinner: shown while the tool's store scans, explores
// or cleans, hidden otherwise (a folder drill alone does not count).
class DiskBusySpinner : public SidebarBusySpinner {
    Q_OBJECT
public:
    explicit DiskBusySpinner(FreeUpSpaceStore& store, QWidget* parent = nullptr);

private:
    FreeUpSpaceStore& store_;
};
