# Tests of the shell's window area.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  shell/window/AppShellTest.cpp
  shell/window/StudioSidebarTest.cpp
  shell/window/ShellReviewTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES shell/window/ShellOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES StudioShellOnDesktop StudioShellKeys)
