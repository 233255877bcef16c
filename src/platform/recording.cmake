# Files of this area, relative to src/platform: the screen, sound and device
# sources of a recording, and who owns a window.
pkg_check_modules(XCB_RECORDING REQUIRED IMPORTED_TARGET xcb-composite xcb-damage xcb-xfixes xcb-res xcb-shm libpulse)
brimora_lazy_link(PkgConfig::XCB_RECORDING ONLY "^libpulse")
list(APPEND PLATFORM_SOURCES HostClock.cpp ScreenStream.cpp x11/X11ScreenStream.cpp x11/X11WindowDescription.cpp
  linux/PulseAudioCapture.cpp linux/PulseLoop.cpp linux/V4L2Cameras.cpp)
list(APPEND PLATFORM_DEPS PkgConfig::XCB_RECORDING)
