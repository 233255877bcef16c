# Tests of this area, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  services/hotkeys/KeyComboTest.cpp
  services/hotkeys/GlobalHotKeyRegistryTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES
  services/hotkeys/GlobalHotKeyDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES GlobalHotKeyOnDesktop)
