# Quick utilities: keep-awake, the colour picker and their shared shortcut
# pattern over fakes of our own; on a desktop, the real hot keys, idle inhibit,
# sampler and clipboard.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  tools/utilities/KeepAwakeControllerTest.cpp
  tools/utilities/UtilityShortcutTest.cpp
  tools/utilities/ColorPickerTest.cpp
  tools/utilities/ScratchpadMathEngineTest.cpp
  tools/utilities/QuickScratchpadTest.cpp
  tools/utilities/QRCodeTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES tools/utilities/QuickUtilitiesOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES QuickUtilitiesOnDesktop)

# A screen saver the desktop tests start on their private session bus.
add_executable(brimora_fake_screensaver tools/utilities/FakeScreenSaver.cpp)
target_link_libraries(brimora_fake_screensaver PRIVATE Qt6::Core Qt6::DBus)
brimora_test_defaults(brimora_fake_screensaver)
set_target_properties(brimora_fake_screensaver PROPERTIES AUTOMOC ON)
cmake_language(DEFER CALL add_dependencies brimora_desktop_tests brimora_fake_screensaver)

# The scratchpad on the desktop reads numbers as an English (United States) user does.
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES tools/utilities/ScratchpadOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES ScratchpadOnDesktop)
cmake_language(DEFER CALL set_property TEST desktop.ScratchpadOnDesktop APPEND PROPERTY ENVIRONMENT "LC_ALL=en_US.UTF-8")

# The QR panel on the desktop: the real clipboard, capture overlay and window manager.
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES tools/utilities/QRCodeOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES QRCodeOnDesktop)
