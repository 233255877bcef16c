# Tests of the shell's home area.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  shell/home/HomeFixture.cpp
  shell/home/HomePermissionCardTest.cpp
  shell/home/HomeReviewTest.cpp
  shell/home/HomeViewTest.cpp
  shell/home/ToolChooserTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES
  shell/home/AccessibilityProbe.cpp
  shell/home/HomeOnDesktopTest.cpp
  shell/home/PlainLaunchOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES HomeOnDesktop PlainLaunchOnDesktop)
