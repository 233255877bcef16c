# Quick actions and the tray icon image.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  shell/entry/QuickActionInstallerTest.cpp
  shell/entry/StatusItemImageTest.cpp)
