# Screenshot analysis benchmarks; the text ones paint or grab their pictures with the tests' fixtures.
list(APPEND BRIMORA_BENCH_SOURCES analysis/TextRecognitionBench.cpp analysis/BarcodeReadingBench.cpp
  analysis/OcrCorpusBench.cpp
  ${PROJECT_SOURCE_DIR}/tests/screenshot/analysis/TextFixture.cpp
  ${PROJECT_SOURCE_DIR}/tests/screenshot/analysis/ScreenTextCorpus.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_screenshot_analysis brimora_screenshot_capture)
