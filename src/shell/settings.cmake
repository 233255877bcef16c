# The settings window and its tabs.
list(APPEND SHELL_SOURCES
  settings/SettingsWindow.cpp
  settings/AboutSettingsTab.cpp
  settings/GeneralSettingsTab.cpp
  settings/ShortcutSettingsTab.cpp)
