# Files of this area, relative to src/platform.
list(APPEND PLATFORM_SOURCES x11/X11WindowAccess.cpp)
