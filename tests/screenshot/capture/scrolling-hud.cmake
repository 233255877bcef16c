# Scrolling capture HUD tests.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  screenshot/capture/ScrollingHudGeometryTest.cpp
  screenshot/capture/ScrollingHudViewTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES screenshot/capture/ScrollingHudDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES ScrollingHudOnDesktop)
