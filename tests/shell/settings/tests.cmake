# The settings window and its tabs.
# Shortcut and About tabs.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  shell/settings/AboutSettingsTabTest.cpp
  shell/settings/ShortcutSettingsTabTest.cpp)
