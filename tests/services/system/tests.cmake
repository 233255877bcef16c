# Tests of the system's readings, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  services/system/RunningAppsPolicyTest.cpp
  services/system/SystemMemorySnapshotTest.cpp
  services/system/ProcessTelemetryTest.cpp
  services/system/BatteryDataProviderTest.cpp
  services/system/BatteryAlertsTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES services/system/RunningAppsDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES RunningAppsOnDesktop)
