# Sleep and wake: logind over the system bus, blanking screens from MIT-SCREEN-SAVER.
pkg_check_modules(XCB_SCREENSAVER REQUIRED IMPORTED_TARGET xcb-screensaver)
list(APPEND PLATFORM_SOURCES linux/SleepWakeWatch.cpp)
list(APPEND PLATFORM_DEPS PkgConfig::XCB_SCREENSAVER)
