# Tests of this area, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES tools/images/engine/ImageToolErrorsTest.cpp
  tools/images/engine/ImageConversionTest.cpp
  tools/images/engine/ImageOptimizationTest.cpp
  tools/images/engine/BackgroundRemovalTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES)
list(APPEND BRIMORA_DESKTOP_SUITES)
# The program does not link the image engines yet.
list(APPEND BRIMORA_TEST_DEPS brimora_tools_images_engine)
