# Permissions tab.
list(APPEND SHELL_SOURCES
  settings/PermissionsSettingsTabCard.cpp
  settings/PermissionsSettingsTabView.cpp)
