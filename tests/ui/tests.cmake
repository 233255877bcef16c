# Tests of this area, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  ui/StudioToastRulesTest.cpp
  ui/StudioToastControllerTest.cpp
  ui/StudioIconsTest.cpp
  ui/ToolIconBadgeTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES
  ui/ToastOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES ToastOnDesktop ToastCompositorOnDesktop)
