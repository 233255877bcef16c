#pragma once

#include <QList>

// Brimora's windows that a capture "excluding the app" keeps out: every visible
// top-level window of the process, except those marked to stay.
namespace OwnWindows {

// Set this dynamic property to true on a top-level QWidget (or QWindow) that must
// stay in such captures, such as the covers that hide the desktop icons: hidden
// icons have to stay hidden in the picture too. A window marked never captured
// (CaptureExclusion) leaves every capture whatever this says.
inline constexpr char staysInCapturesProperty[] = "brimoraStaysInCaptures";

// Native ids of the visible top-level windows to keep out.
QList<quint32> toLeaveOut();

} // namespace OwnWindows
