#pragma once

#include <QtGlobal>

class QScreen;

// The stable number of a display: its RandR output id, which survives the
// screen list being rebuilt when monitors come and go. Where RandR names no
// output for a screen (no RandR, or a nameless screen) the number is one more
// than the screen's index in QGuiApplication::screens(). GUI thread.
namespace DisplayIdentity {

quint32 displayID(const QScreen* screen);
// The screen with that number, or null.
QScreen* screenForDisplayID(quint32 displayID);
// The screen with that number, else the primary one, else the first; null
// when there is no screen.
QScreen* screenForDisplayIDOrPrimary(quint32 displayID);
// The primary screen's number; 0 when there is no screen.
quint32 mainDisplayID();

} // namespace DisplayIdentity
