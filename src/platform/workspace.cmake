# Files of this area, relative to src/platform.
pkg_check_modules(XCB_WORKSPACE REQUIRED IMPORTED_TARGET xcb-res)
list(APPEND PLATFORM_SOURCES
  Workspace.cpp
  linux/DesktopEntries.cpp linux/ProcessStat.cpp linux/ProcessFootprint.cpp linux/ProcessSignals.cpp
  x11/X11WindowFacts.cpp x11/X11WindowIcon.cpp x11/X11Workspace.cpp)
list(APPEND PLATFORM_DEPS PkgConfig::XCB_WORKSPACE)
