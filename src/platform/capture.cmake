# Files of this area, relative to src/platform.
pkg_check_modules(XCB_CAPTURE REQUIRED IMPORTED_TARGET xcb-shm xcb-shape xcb-damage xcb-randr)
list(APPEND PLATFORM_SOURCES ScreenGrabbing.cpp x11/X11ScreenGrabbing.cpp x11/X11ScreenImage.cpp x11/X11LeaveOut.cpp
  x11/X11PointerGrab.cpp CaptureExclusion.cpp x11/X11NeverCaptured.cpp)
list(APPEND PLATFORM_DEPS PkgConfig::XCB_CAPTURE)
