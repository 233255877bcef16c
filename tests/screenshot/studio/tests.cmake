# Tests of the Screenshot Studio store, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  screenshot/studio/StudioValuesTest.cpp
  screenshot/studio/StudioLoadingTest.cpp
  screenshot/studio/StudioRenderingTest.cpp
  screenshot/studio/StudioSpillTest.cpp
  screenshot/studio/StudioScanTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES screenshot/studio/StudioLeftoversDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES StudioLeftovers)
# The program does not link the Studio store yet.
list(APPEND BRIMORA_TEST_DEPS brimora_screenshot_studio)
