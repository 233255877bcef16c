# Screenshot renderer benchmarks.
list(APPEND BRIMORA_BENCH_SOURCES screenshot/ScreenshotBlurBench.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_screenshot_model brimora_imaging)
