# The bug reporter's model against a loopback server.
list(APPEND BRIMORA_UNIT_TEST_SOURCES support/bugreport/BugReportTest.cpp
  support/bugreport/BugReportSheetLooksTest.cpp)
# The sheet in the real program (AccessibilityProbe comes with the home area's tests).
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES support/bugreport/BugReportOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES BugReportOnDesktop)
