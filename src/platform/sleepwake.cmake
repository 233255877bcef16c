# Sleep and wake: logind over the system bus, blanking screens from MIT-SCREEN-SAVER;
# keep-awake's idle inhibit on the session bus and the X screen saver suspended.
pkg_check_modules(XCB_SCREENSAVER REQUIRED IMPORTED_TARGET xcb-screensaver)
list(APPEND PLATFORM_SOURCES linux/SleepWakeWatch.cpp linux/IdleInhibitKeepAwakeBackend.cpp)
list(APPEND PLATFORM_DEPS PkgConfig::XCB_SCREENSAVER)
