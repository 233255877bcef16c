# Tests of this area, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  services/hotkeys/KeyComboTest.cpp
  services/hotkeys/GlobalHotKeyRegistryTest.cpp
  services/hotkeys/ShortcutRecorderTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES
  services/hotkeys/GlobalHotKeyDesktopTest.cpp
  services/hotkeys/ShortcutRecorderDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES GlobalHotKeyOnDesktop ShortcutRecorderOnDesktop)
