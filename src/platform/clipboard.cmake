# Files of this area, relative to src/platform (XFixes comes with the recording area).
list(APPEND PLATFORM_SOURCES
  SystemClipboard.cpp
  DragSelection.cpp x11/X11DragSelection.cpp x11/X11DirectSave.cpp
  x11/X11SystemClipboard.cpp x11/X11SelectionOwnerCounter.cpp x11/X11SelectionReader.cpp)
