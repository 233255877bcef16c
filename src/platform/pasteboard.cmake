# Files of this area, relative to src/platform (XFixes comes with the recording area).
list(APPEND PLATFORM_SOURCES
  Pasteboard.cpp
  DragPasteboard.cpp x11/X11DragPasteboard.cpp x11/X11DirectSave.cpp
  x11/X11Pasteboard.cpp x11/X11SelectionOwnerCounter.cpp x11/X11SelectionReader.cpp)
