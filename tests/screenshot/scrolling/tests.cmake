# Tests of this area, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  screenshot/scrolling/ScrollFrameMatcherTest.cpp
  screenshot/scrolling/StitchRulesTest.cpp
  screenshot/scrolling/ScrollingStitchEngineTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES)
list(APPEND BRIMORA_DESKTOP_SUITES)
# The program does not link the scrolling engines yet.
list(APPEND BRIMORA_TEST_DEPS brimora_screenshot_scrolling)
