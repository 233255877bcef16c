# Tests of the screenshot document and its drawing, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  screenshot/model/ScreenshotModelTest.cpp
  screenshot/model/ScreenshotJSONTest.cpp
  screenshot/model/RendererLayoutTest.cpp
  screenshot/model/RendererDrawingTest.cpp
  screenshot/model/RendererBackdropTest.cpp
  screenshot/model/RenderReviewTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES)
list(APPEND BRIMORA_DESKTOP_SUITES)
# The program does not link the screenshot model yet.
list(APPEND BRIMORA_TEST_DEPS brimora_screenshot_model)
