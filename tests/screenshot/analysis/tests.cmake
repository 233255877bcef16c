# Tests of this area, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  screenshot/analysis/TextFixture.cpp
  screenshot/analysis/TextRecognitionTest.cpp
  screenshot/analysis/SensitiveTextTest.cpp
  screenshot/analysis/AnalysisValuesTest.cpp
  screenshot/analysis/BarcodeTest.cpp
  screenshot/analysis/FaceFindingsTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES screenshot/analysis/ScreenTextCorpus.cpp screenshot/analysis/TextFixture.cpp
  screenshot/analysis/ScreenTextDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES ScreenTextOnDesktop)

# The Qt program of the screen-text corpus.
add_executable(brimora-text-label screenshot/analysis/TextLabelProgram.cpp)
target_link_libraries(brimora-text-label PRIVATE Qt6::Widgets)
brimora_test_defaults(brimora-text-label)
cmake_language(DEFER CALL add_dependencies brimora_desktop_tests brimora-text-label)
# The program does not link the analysis yet.
list(APPEND BRIMORA_TEST_DEPS brimora_screenshot_analysis)
