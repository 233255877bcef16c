# Quick actions and the tray icon image.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  shell/entry/QuickActionInstallerTest.cpp
  shell/entry/StatusItemImageTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES
  shell/entry/QuickActionsOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES QuickActionsOnDesktop)
