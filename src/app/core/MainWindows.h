#pragma once

#include <QList>

class QWidget;

// The application's windows that can be the Studio's main window: ordinary
// top-level windows, not the tray icon, menus, panels or the settings window.
namespace MainWindows {

// Windows whose class names say they belong to the tray or the settings.
bool isSystemWindow(const QWidget* window);
QList<QWidget*> candidates();
// Any top-level window of ours on screen (tray and menus aside).
bool hasVisibleWindows();

} // namespace MainWindows

// Brings the Studio window (or the first candidate) to the front and focuses it.
void activateMainWindow();
