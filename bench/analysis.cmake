# Screenshot analysis benchmarks; the text one paints its picture with the tests' fixture.
list(APPEND BRIMORA_BENCH_SOURCES analysis/TextRecognitionBench.cpp analysis/BarcodeReadingBench.cpp
  ${PROJECT_SOURCE_DIR}/tests/screenshot/analysis/TextFixture.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_screenshot_analysis)
