/*
 * Turns two signals of the recording state into one busy flag. Both lead to the same re-read of
 * isBusy(), and setBusy() drops repeats, so their order does not matter.
 */
#include "shell/window/RecordingBusySpinner.h"

#include "recording/session/RecordingSessionState.h"

RecordingBusySpinner::RecordingBusySpinner(RecordingSessionState& state, QWidget* parent)
    : SidebarBusySpinner(parent), state_(state)
{
    const auto refresh = [this] { setBusy(state_.isBusy()); };
    connect(&state_, &RecordingSessionState::phaseChanged, this, refresh);
    connect(&state_, &RecordingSessionState::isHUDRecordingChanged, this, refresh);
    // The signals tell only of later changes, so the present state is read once here, without
    // emitting busyChanged.
    setVisible(state_.isBusy());
}
