# Tests of navigation and the lifecycle preferences, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  navigation/LifecyclePreferencesTest.cpp
  navigation/NavigationTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES)
list(APPEND BRIMORA_DESKTOP_SUITES)
