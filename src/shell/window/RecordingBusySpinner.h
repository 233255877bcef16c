#pragma once

#include "shell/window/SidebarBusySpinner.h"

class RecordingSessionStore;

// The Record Screen row's spinner: shown while a recording is anywhere
// between its start and its stop, or a fallback recording runs.
class RecordingBusySpinner : public SidebarBusySpinner {
    Q_OBJECT
public:
    explicit RecordingBusySpinner(RecordingSessionStore& store, QWidget* parent = nullptr);

private:
    RecordingSessionStore& store_;
};
