# The Studio window, its root view and the sidebar.
list(APPEND SHELL_SOURCES
  window/AppShell.cpp
  window/DiskBusySpinner.cpp
  window/RecordingBusySpinner.cpp
  window/ShellProbe.cpp
  window/ShellRules.cpp
  window/ShellSeparator.cpp
  window/SidebarFooterButton.cpp
  window/SidebarHeader.cpp
  window/SidebarBusySpinner.cpp
  window/SidebarRowButton.cpp
  window/SidebarRunningJobsCapsule.cpp
  window/SidebarSearchButton.cpp
  window/SidebarToolRow.cpp
  window/SidebarTopNavButton.cpp
  window/StudioShellContext.cpp
  window/StudioSidebar.cpp
  window/StudioWindow.cpp
  window/ToolChooserDialog.cpp)
