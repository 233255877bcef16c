#pragma once

#include "capture/AreaSelectionResult.h"

#include <QFuture>
#include <QString>
#include <optional>

// Covers every screen and lets the user drag a rectangle. An empty prompt
// shows "Drag to select recording area · Esc to cancel", looked up. Resolves on the GUI
// thread with the rectangle clipped to its screen, or with nothing on Escape,
// for a rectangle under 24 × 24, or when there is no screen. The overlay has
// left the screen when the future resolves.
QFuture<std::optional<AreaSelectionResult>> selectArea(const QString& promptText);
