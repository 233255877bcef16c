# Tests of the window manager's core, relative to tests/.
list(APPEND BRIMORA_TEST_DEPS brimora_tools_windows)
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  tools/windows/WindowGeometryTest.cpp
  tools/windows/WindowRulesTest.cpp
  tools/windows/WindowManagerTest.cpp
  tools/windows/WindowDragSnapTest.cpp
  tools/windows/AppWindowMemoryTest.cpp
  tools/windows/EasyMoveTest.cpp
  tools/windows/EasyMoveControllerTest.cpp
  tools/windows/DockDoubleClickTest.cpp
  tools/windows/WindowPageTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES tools/windows/WindowAccessDesktopTest.cpp
  tools/windows/WindowManagerDesktopTest.cpp tools/windows/WindowHotKeysProgramDesktopTest.cpp
  tools/windows/WindowDragSnapDesktopTest.cpp tools/windows/WindowMemoryDesktopTest.cpp
  tools/windows/WindowHitTestDesktopTest.cpp tools/windows/EasyMoveDesktopTest.cpp
  tools/windows/WindowPageProgramDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES WindowAccessOnDesktop WindowManagerOnDesktop WindowHotKeysInTheProgram
  WindowDragSnapInTheProgram WindowDragSnapSwitchedOff WindowMemoryOnDesktop WindowHitTestOnDesktop
  EasyMoveInTheProgram WindowPageInTheProgram)
