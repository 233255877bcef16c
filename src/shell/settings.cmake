# The settings window and its tabs.
list(APPEND SHELL_SOURCES
  settings/SettingsWindow.cpp
  settings/SettingsDivider.cpp
  settings/SettingsScrollArea.cpp
  settings/GeneralSettingsServices.cpp
  settings/GeneralSettingsTab.cpp
  settings/GeneralChipGroup.cpp
  settings/GeneralOutputFolderCard.cpp
  settings/GeneralQuickActionsCard.cpp
  settings/GeneralNetworkSpeedSection.cpp
  settings/GeneralBatterySection.cpp)
# Shortcut and About tabs.
list(APPEND SHELL_SOURCES
  settings/AboutSettingsTab.cpp
  settings/AboutUpdateStatusView.cpp
  settings/ShortcutSettingsTab.cpp
  settings/QuickUtilitiesShortcutSettingsView.cpp)
# The About tab's icon.
list(APPEND SHELL_SOURCES settings/AboutAppIcon.cpp)
brimora_source_with_build_number(settings/AboutSettingsTab.cpp)
list(APPEND SHELL_DEPS brimora_support)
