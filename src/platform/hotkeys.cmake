# Files of this area, relative to src/platform.
list(APPEND PLATFORM_SOURCES
  HotKeySystem.h KeyCodeMapping.cpp
  x11/X11HotKeyKeymap.cpp
  x11/X11HotKeySystem.cpp)
