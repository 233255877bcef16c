# Tests of this area, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  services/futures/ThenWhileAliveTest.cpp
  services/futures/ContinuationContextTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES)
list(APPEND BRIMORA_DESKTOP_SUITES)
