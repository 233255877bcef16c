# Tests of this area, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  screenshot/ScreenshotModelTest.cpp
  screenshot/ScreenshotJSONTest.cpp
  screenshot/RendererLayoutTest.cpp
  screenshot/RendererDrawingTest.cpp
  screenshot/RendererBackdropTest.cpp
  screenshot/RenderReviewTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES)
list(APPEND BRIMORA_DESKTOP_SUITES)
# The program does not link the screenshot model yet.
list(APPEND BRIMORA_TEST_DEPS brimora_screenshot_model)
