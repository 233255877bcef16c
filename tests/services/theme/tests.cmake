# Tests of this area, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  services/theme/AccentColorTest.cpp
  services/theme/ThemeManagerTest.cpp
  services/theme/TextStyleTest.cpp
  services/theme/ToolThemeTest.cpp
  services/theme/PortalValueTest.cpp
  services/theme/AccentPickerRowTest.cpp
  services/theme/StudioThemeRootTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES
  services/theme/SystemAppearanceTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES SystemAppearance)

# A settings portal the desktop tests start on their private session bus.
add_executable(brimora_fake_portal services/theme/FakePortal.cpp)
target_link_libraries(brimora_fake_portal PRIVATE Qt6::Core Qt6::DBus)
brimora_test_defaults(brimora_fake_portal)
set_target_properties(brimora_fake_portal PROPERTIES AUTOMOC ON)
# The desktop test program is defined after this file is read.
cmake_language(DEFER CALL add_dependencies brimora_desktop_tests brimora_fake_portal)
