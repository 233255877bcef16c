#include "shell/window/RecordingBusySpinner.h"

#include "recording/session/RecordingSessionStore.h"

RecordingBusySpinner::RecordingBusySpinner(RecordingSessionStore& store, QWidget* parent)
    : SidebarBusySpinner(parent), store_(store)
{
    const auto refresh = [this] { setBusy(store_.isBusy()); };
    connect(&store_, &RecordingSessionStore::phaseChanged, this, refresh);
    connect(&store_, &RecordingSessionStore::hudRecordingChanged, this, refresh);
    setVisible(store_.isBusy());
}
