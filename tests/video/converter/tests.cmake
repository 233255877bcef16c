# Tests of the video converter's operations.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  video/converter/VideoConverterTest.cpp video/converter/CompressionPlanTest.cpp
  video/converter/MediaPumpTest.cpp video/converter/VideoGIFTest.cpp
  video/converter/SubtitleOperationsTest.cpp video/converter/VideoConverterStoreTest.cpp
  video/converter/VideoInspectionTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES)
list(APPEND BRIMORA_DESKTOP_SUITES)
# The program does not link the converter yet.
list(APPEND BRIMORA_TEST_DEPS brimora_video_converter)
