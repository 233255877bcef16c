# What assistive technologies find and can do: names, actions, keyboard focus.
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES
  ui/accessibility/AccessibleControlsDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES AccessibleControlsOnDesktop)
