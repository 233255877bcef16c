#pragma once

#include "ui/pages/MiniSpinner.h"

// A tool row's trailing spinner: shown while its tool's store is busy, gone
// otherwise. Subclasses watch their store and say when that changes.
class SidebarBusySpinner : public MiniSpinner {
    Q_OBJECT
public:
    explicit SidebarBusySpinner(QWidget* parent = nullptr);

Q_SIGNALS:
    void busyChanged(bool busy);

protected:
    void setBusy(bool busy);
};
