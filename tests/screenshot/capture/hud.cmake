# Tests of the hud part: the all-in-one capture bar and the global input monitor.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  screenshot/capture/HudTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES
  screenshot/capture/HudDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES CaptureHUDOnDesktop)
