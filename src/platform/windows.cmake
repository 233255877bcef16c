# Files of this area, relative to src/platform.
list(APPEND PLATFORM_SOURCES x11/X11WindowAccess.cpp)
list(APPEND PLATFORM_SOURCES ModifierDragGrab.cpp x11/X11ModifierDragGrab.cpp)
