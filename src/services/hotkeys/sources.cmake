# Files of this area, relative to src/services.
list(APPEND SERVICES_SOURCES
  hotkeys/KeyCombo.cpp
  hotkeys/GlobalHotKey.cpp
  hotkeys/GlobalHotKeyRegistry.cpp
  hotkeys/ShortcutRecorderCoordinator.cpp
  hotkeys/ShortcutRecorder.cpp
  hotkeys/KeyEventCode.cpp)
