# Files of this area, relative to src/platform.
list(APPEND PLATFORM_SOURCES
  HotKeySystem.h KeyCodeMapping.cpp
  x11/X11HotKeyKeymap.cpp
  x11/X11HotKeySystem.cpp)
pkg_check_modules(XCB_XKB REQUIRED IMPORTED_TARGET xcb-xkb)
list(APPEND PLATFORM_SOURCES MediaKeyGrab.h x11/X11MediaKeyGrab.cpp)
list(APPEND PLATFORM_DEPS PkgConfig::XCB_XKB)
