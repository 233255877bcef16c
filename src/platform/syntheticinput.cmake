# Files of this area, relative to src/platform.
pkg_check_modules(XCB_SYNTHETICINPUT REQUIRED IMPORTED_TARGET xcb-xtest xcb-xkb xkbcommon-x11)
list(APPEND PLATFORM_SOURCES SyntheticInput.cpp x11/X11SyntheticInput.cpp x11/X11LayoutKeyCodes.cpp)
list(APPEND PLATFORM_DEPS PkgConfig::XCB_SYNTHETICINPUT)
