/*
 * Keeps shown and busy as one and the same state, so there is no separate flag to fall out of
 * step.
 */
#include "shell/window/SidebarBusySpinner.h"

SidebarBusySpinner::SidebarBusySpinner(QWidget* parent) : MiniSpinner(parent)
{
    // Clicks and hovering pass through to the row beneath, so the spinner leaves no dead spot in
    // it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SidebarBusySpinner::setBusy(bool busy)
{
    // Uses isHidden(), not isVisible(): the latter is also false while a parent is hidden, and a
    // busy spinner in a closed window would then announce itself again on each call.
    if (busy == !isHidden())
        return;
    setVisible(busy);
    Q_EMIT busyChanged(busy);
}
