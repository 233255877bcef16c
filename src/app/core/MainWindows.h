#pragma once

#include <QList>

class QWidget;

// The application's windows that can be the Studio's main window: ordinary
// top-level windows, not the tray icon, menus, panels or the settings window.
namespace MainWindows {

// A top-level window the window manager manages (not a menu, tooltip or panel).
bool isOrdinaryWindow(const QWidget* window);
// Windows whose class names say they belong to the tray.
bool isTrayWindow(const QWidget* window);
// Tray windows and the settings window.
bool isSystemWindow(const QWidget* window);
QList<QWidget*> candidates();
// Any top-level window of ours on screen (tray and menus aside).
bool hasVisibleWindows();

} // namespace MainWindows

// Brings the Studio window (or the first candidate) to the front and focuses it.
void activateMainWindow();
