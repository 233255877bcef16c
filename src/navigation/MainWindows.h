#pragma once

#include "services/purge/ContentWindows.h"

#include <QList>

class QWidget;

// The application's windows that can be the Studio's main window. The rule is
// the purge center's content-window rule, so activation and purging agree.
namespace MainWindows {

using ContentWindows::isOrdinaryWindow;
using ContentWindows::isSystemWindow;
using ContentWindows::isTrayWindow;
inline QList<QWidget*> candidates() { return ContentWindows::all(); }
// Any top-level window of ours on screen (tray and menus aside).
bool hasVisibleWindows();

} // namespace MainWindows

// Brings the Studio window (or the first candidate) to the front and focuses it.
void activateMainWindow();
