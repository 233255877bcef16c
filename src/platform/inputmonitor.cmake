# Files of this area, relative to src/platform.
pkg_check_modules(XCB_INPUTMONITOR REQUIRED IMPORTED_TARGET xcb-xinput)
list(APPEND PLATFORM_SOURCES GlobalInputMonitor.cpp x11/X11GlobalInputMonitor.cpp
  RecordingInputMonitor.cpp x11/X11RecordingInputMonitor.cpp CaptureInputWatch.cpp)
list(APPEND PLATFORM_DEPS PkgConfig::XCB_INPUTMONITOR)
