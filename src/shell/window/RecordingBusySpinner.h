#pragma once

#include "shell/window/SidebarBusySpinner.h"

class RecordingSessionState;

// The Record Screen row's spinner: shown while a recording is anywhere
// between its start and its stop, or a fallback recording runs.
class RecordingBusySpinner : public SidebarBusySpinner {
    Q_OBJECT
public:
    explicit RecordingBusySpinner(RecordingSessionState& state, QWidget* parent = nullptr);

private:
    RecordingSessionState& state_;
};
