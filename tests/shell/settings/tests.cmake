# The settings window and its tabs.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  shell/settings/GeneralSettingsFixture.cpp
  shell/settings/GeneralSettingsTabTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES
  shell/settings/GeneralSettingsFixture.cpp
  shell/settings/SettingsWindowOnDesktopTest.cpp
  shell/settings/BatterySettingsOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES SettingsWindowOnDesktop BatterySettingsOnDesktop)
# Shortcut and About tabs.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  shell/settings/AboutSettingsTabTest.cpp
  shell/settings/ShortcutSettingsTabTest.cpp
  shell/settings/QuickUtilitiesSettingsTest.cpp)
include(${CMAKE_CURRENT_LIST_DIR}/permissions.cmake)
