# Tests of this area, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  framework/movie/MovieFixtures.cpp framework/movie/MovieExportRulesTest.cpp framework/movie/MovieExportTest.cpp
  framework/movie/PreviewPlayerTest.cpp framework/movie/PreviewSoundTest.cpp
  framework/movie/AnimatedGifWriterTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES)
list(APPEND BRIMORA_DESKTOP_SUITES)
