#pragma once

// Closes every window that could be the Studio's main window; the settings
// window and the tray stay.
void closeMainWindows();
