# Tests of this area, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  screenshot/analysis/TextFixture.cpp
  screenshot/analysis/TextRecognitionTest.cpp
  screenshot/analysis/SensitiveTextTest.cpp
  screenshot/analysis/AnalysisValuesTest.cpp
  screenshot/analysis/BarcodeTest.cpp
  screenshot/analysis/FaceFindingsTest.cpp
  screenshot/analysis/DownscaleTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES)
list(APPEND BRIMORA_DESKTOP_SUITES)
# The program does not link the analysis yet.
list(APPEND BRIMORA_TEST_DEPS brimora_screenshot_analysis)
