#pragma once

#include <QSize>

class QWindow;

// X11 hints of a pin's window beyond what floating panels share. Each does
// nothing when Qt does not run on xcb.
namespace PinnedPanelWindowHints {

// Asks the window manager to keep width:height at aspect when the user resizes.
// Qt rewrites the size hints when it changes the window's limits or geometry,
// so this is applied again after each such change.
void setAspect(QWindow* window, QSize aspect);

} // namespace PinnedPanelWindowHints
