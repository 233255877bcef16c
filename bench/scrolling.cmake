# Scrolling capture benchmarks.
list(APPEND BRIMORA_BENCH_SOURCES scrolling/ScrollStitchBench.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_screenshot_scrolling brimora_imaging)
