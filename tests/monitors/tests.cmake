# Tests of the running apps and the battery monitor, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  monitors/RunningAppsServiceTest.cpp
  monitors/BatteryMonitorTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES monitors/RunningAppsServiceDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES RunningAppsServiceOnDesktop)
