# Tests of the system interfaces, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  platform/FileManagerRevealTest.cpp
  platform/PortalValueTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES
  platform/FileManagerRevealDesktopTest.cpp
  platform/SystemAppearanceTest.cpp
  platform/DragSnapPlatformDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES FileManagerRevealOnDesktop SystemAppearance DragSnapPlatformOnDesktop)

# A settings portal the desktop tests start on their private session bus.
add_executable(brimora_fake_portal platform/FakePortal.cpp)
target_link_libraries(brimora_fake_portal PRIVATE Qt6::Core Qt6::DBus)
brimora_test_defaults(brimora_fake_portal)
set_target_properties(brimora_fake_portal PROPERTIES AUTOMOC ON)
# The desktop test program is defined after this file is read.
cmake_language(DEFER CALL add_dependencies brimora_desktop_tests brimora_fake_portal)
