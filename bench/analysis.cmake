# Screenshot analysis benchmarks.
list(APPEND BRIMORA_BENCH_SOURCES analysis/TextRecognitionBench.cpp analysis/BarcodeReadingBench.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_screenshot_analysis)
