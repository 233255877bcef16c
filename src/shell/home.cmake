# The home page and the tool chooser.
list(APPEND SHELL_SOURCES
  home/DropFeedbackBanner.cpp
  home/FileAndFolderPicker.cpp
  home/HomePermissionCard.cpp
  home/HomeQuickStart.cpp
  home/HomeSettingsToolRow.cpp
  home/HomeToolGroups.cpp
  home/HomeView.cpp
  home/ToolChooserSheet.cpp
  home/UniversalDropArea.cpp
  home/UniversalDropAreaLook.cpp)
