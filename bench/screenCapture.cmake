# Screen capture benchmarks.
list(APPEND BRIMORA_BENCH_SOURCES screenCapture.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_screenshot_capture)
