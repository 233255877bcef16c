# Files of this area, relative to src/platform.
pkg_check_modules(XCB_RANDR REQUIRED IMPORTED_TARGET xcb-randr)
list(APPEND PLATFORM_SOURCES DisplayIdentity.cpp
  DisplayBackend.h x11/X11DisplayBackend.cpp linux/BacklightBrightness.cpp)
list(APPEND PLATFORM_DEPS PkgConfig::XCB_RANDR)
